#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/machine.h"
#include "program/menu_list.h"

namespace dxv {

// Values of the program shell: the error trap's record, the early-exit flag of every flow,
// the player-slot labels and the names of the external music commands.
struct ShellState {
    int ErrorFlag = 0;
    int ReturnToMenu = 0;
    std::array<std::string, 5> SlotLabels;
    std::array<std::string, 7> SoundCommands;
};

// State of the mouse module: whether it has switched the pointer on, and whether a driver has
// been found (0 means none found so far, so the next presence test probes again).
struct MouseState {
    int PointerShown = 0;
    int PresenceCache = 0;
};

// The main menu's shared list: the menu and the other choosers fill it for ChooseFromList.
struct MenuState {
    MenuList MenuItems;
};

// The system settings read from QUIZ.INI (and, for the last three, from a question file's
// settings line), with the lines as read.
struct SystemSettings {
    std::array<std::string, 11> DataDirs; // entries 1 … DataDirCount
    int DataDirCount = 0;
    std::string MagViewerCommand;
    int ShowAnswer = 0;
    int TimerMode = 0;
    int QuizMode = 0;
    int ContinuousCount = 0;
    int ChangePriority = 0;
    int SoundEffects = 0;
    int Bgm = 0;
    int AnswerWait = 0;
    int QuestionOrder = 0;
    int ChoiceShuffle = 0;
    std::array<std::string, 11> IniLines; // lines 1 … 10
};

// The loaded question file: its lines (0 holds a settings line, questions start at 1) and the
// index of its question blocks.
struct QuestionSet {
    static constexpr int kMaxLineIndex = 1801;
    static constexpr int kMaxStartIndex = 300;
    std::array<std::string, kMaxLineIndex + 1> QuestionLines;
    int LineCount = 0;
    int QuestionCount = 0;
    std::array<int, kMaxStartIndex + 1> QuestionStart{};
};

// The data directory and question file the player chose.
struct ChosenFile {
    std::string SelectedDir;
    std::string SelectedFileName;
    std::string SelectedPath;
};

// One row of the ranking; a row of three empty strings is blank.
struct RankingRow {
    std::string Name;
    std::string ScoreText;
    std::string Date;
};

// The players, the ranking and the current player, kept in QUIZ.SCR between runs.
struct PlayerTables {
    std::string PlayerName;
    double Score = 0;
    std::array<std::string, 6> PlayerSlots;     // slots 1 … 5; "" is free
    std::array<RankingRow, 6> Ranking;          // rows 1 … 5, 1 the best
    std::array<std::string, 11> ScoreFileLines; // lines 1 … 10 as last read
};

// What the score file's reader leaves for its writer: a file that could not be read is moved
// to a backup name before the first save replaces it, so nothing the player had is lost.
struct ScoreFileState {
    bool KeepUnreadableFile = false;
};

// The game in progress: stage and counters, the questions asked in this cycle, the current
// question's choices, and the countdown. ChoiceLimit is won at the slot machine and lasts for
// the run: a new game does not reset it.
struct GameState {
    static constexpr int kMaxChoices = 10;
    int StageNumber = 0;
    int StageQuestionCount = 0;
    int StageCorrect = 0;
    int PassMark = 6;
    std::array<int, QuestionSet::kMaxStartIndex + 1> AskedList{}; // entries 1 … AskedTotal
    int AskedTotal = 0;
    int CurrentQuestion = 0;
    int ChoiceCount = 0;
    std::array<int, kMaxChoices + 1> ChoiceOrder{}; // shown position k -> choice line
    std::string HintText;
    std::string PictureName;
    int ChoiceLimit = 0; // 1: at most three choices, 2: at most four, else all
    int HintUsed = 0;
    int TimeLeft = 1;
    int TimerState = 0; // 0 not started, 1 take a sample at the next tick, 2 compare
    int TimerSample = 0;
    int ShownTimeLeft = -1; // the seconds last written on the panel; -1 none this question
};

// Where the boxes of the question on screen are, so the answer can be marked and the next
// question can erase what it does not cover. Kept from question to question and across games.
struct PresentationState {
    struct Box {
        int Column = 0;
        int Row = 0;
        int Width = 0;
        int Count = 0;
    };
    int QuestionBoxTop = 4;
    int QuestionBoxLeft = 5;
    int QuestionBoxRight = 76;
    int QuestionRows = 1;
    int ChoiceWidth = 0;
    int ChoiceBoxRow = 11;
    int ChoiceBoxColumn = 0;
    bool LayoutSet = false; // a "*" or "/" question has set the geometry this run
    Box PreviousBox;
    int PromptBoxShown = 0;
    int PictureShown = 0;
    int TypedAnswerPos = 0; // 1-based position of the first "@@" in the header; 0: choices
    int PlainTypedAnswer = 0;
};

// The one program object: the machine it runs on and the program-wide values, grouped by the
// subsystem that owns them. Nothing is global, so a test can run a fresh program.
struct Program {
    explicit Program(Machine& m) : machine(m) {}

    Machine& machine;
    ShellState shell;
    MouseState mouse;
    MenuState menu;
    SystemSettings settings;
    QuestionSet questions;
    ChosenFile chosen;
    PlayerTables players;
    ScoreFileState scoreFile;
    GameState game;
    PresentationState screen;

    // The error trap for one main-module statement: a run-time error inside it is recorded in
    // ErrorFlag and execution resumes with the next statement. Routines of the other modules
    // do not trap: an error abandons them and every such routine on the way back, up to the
    // main-module statement that called into them.
    template <class Statement> void Trap(Statement&& statement) {
        try {
            statement();
        } catch (const BasicError& error) {
            shell.ErrorFlag = error.code();
        }
    }
};

} // namespace dxv
