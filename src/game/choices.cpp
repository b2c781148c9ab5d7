/*
 * Turns the current question's block of lines into choices and the order in which they are shown.
 * The lines after the header are choice 1, choice 2 and so on, and choice 1 is the correct one.
 * SetupChoices fills ChoiceOrder, a map from shown position to choice number, both counted from 1.
 * CorrectPosition and ChoiceLine read that map, so they fit only the question SetupChoices last
 * ran for.
 */
#include "game/choices.h"

#include <algorithm>
#include <utility>

#include "program/program.h"

namespace dxv {

namespace {

bool StartsWith(const std::string& line, char marker) {
    return !line.empty() && line.front() == marker;
}

// The most choices ChoiceLimit leaves a question.
int LimitedCount(int count, int choiceLimit) {
    if (choiceLimit == 1) {
        count = std::min(count, 3);
    } else if (choiceLimit == 2) {
        count = std::min(count, 4);
    }
    return std::min(count, GameState::kMaxChoices);
}

} // namespace

void SetupChoices(Program& program) {
    GameState& game = program.game;
    const QuestionSet& questions = program.questions;
    const int header = questions.QuestionStart[static_cast<std::size_t>(game.CurrentQuestion)];
    const int next = questions.QuestionStart[static_cast<std::size_t>(game.CurrentQuestion + 1)];
    auto line = [&](int index) -> const std::string& {
        return questions.QuestionLines[static_cast<std::size_t>(index)];
    };

    // The next question's start bounds the block: a header at 10 and the next at 16 leave 5 lines.
    // The last question therefore needs an entry after its own in QuestionStart.
    int count = std::max(0, next - header - 1);
    game.HintText.clear();
    if (StartsWith(line(header), '/')) {
        game.PictureName.clear();
        if (count > 0) {
            --count;
            game.PictureName = line(header + count + 1);
        }
    }
    // Looked at after the picture line is taken off, because in a "/" block the hint stands just
    // before it.
    if (count > 0 && StartsWith(line(header + count), '?')) {
        --count;
        game.HintText = line(header + count + 1);
    }
    // The cut drops choices from the end, so the correct one, the first, stays in.
    count = LimitedCount(count, game.ChoiceLimit);
    game.ChoiceCount = count;

    for (int k = 1; k <= count; ++k) {
        game.ChoiceOrder[static_cast<std::size_t>(k)] = k;
    }
    if (program.settings.ChoiceShuffle == 1) {
        for (int o = 1; o <= count; ++o) {
            // With 4 choices a Random() of 0.6 gives int(2.4) + 1 = 3. Swapping keeps each choice
            // number in the map exactly once.
            const int j = static_cast<int>(program.machine.Random() * count) + 1;
            std::swap(game.ChoiceOrder[static_cast<std::size_t>(o)],
                      game.ChoiceOrder[static_cast<std::size_t>(j)]);
        }
    }
}

int CorrectPosition(const Program& program) {
    const GameState& game = program.game;
    for (int k = 1; k <= game.ChoiceCount; ++k) {
        if (game.ChoiceOrder[static_cast<std::size_t>(k)] == 1) {
            return k;
        }
    }
    return 0;
}

const std::string& ChoiceLine(const Program& program, int position) {
    const GameState& game = program.game;
    const int header =
        program.questions.QuestionStart[static_cast<std::size_t>(game.CurrentQuestion)];
    const int choice = game.ChoiceOrder[static_cast<std::size_t>(position)];
    return program.questions.QuestionLines[static_cast<std::size_t>(header + choice)];
}

} // namespace dxv
