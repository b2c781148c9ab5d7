// The page around the program: the game folder's storage, the player's own files, export,
// reset, "play again" after the program's end, the speech switch, and the offline cache. The
// program itself sizes the canvas, keeps the keyboard's focus, and fills the live region and
// the screen's text for a screen reader.
import { addFiles, filesOfDrop } from './added_files.js';
import { exportFolder } from './export_zip.js';
import { GameFolder } from './game_folder.js';

const kProgramScript = 'dxv.js';

const japanese = (navigator.language || '').toLowerCase().startsWith('ja');
const text = japanese
    ? {
          help:
              'カーソルキー・RETURN・ESC・BS・F1〜F10　HELP は F11 か Shift+F1　F12 で読み上げ　' +
              '音は最初のキーかクリックで鳴り始めます',
          buttons: {
              add: 'ファイルを追加',
              export: 'ZIPで保存',
              reset: 'リセット',
              'play-again': 'もう一度遊ぶ',
              'speak-label': '読み上げる (F12)',
          },
          added: (n) => `${n} 個のファイルを追加しました`,
          skipped: (names) => `追加しなかったファイル: ${names.join(', ')}`,
          exported: (n) => `${n} 個のファイルを ZIP にしました`,
          resetQuestion:
              'ゲームのフォルダを空にしますか？ ' +
              'スコア・プレイヤー・追加したファイルは消え、付属のクイズが戻ります。',
          ended: (status) => (status === 0 ? '' : `プログラムが終了しました (${status})`),
          drop: 'ここにファイルかフォルダを落としてください',
          failed: (what) => `できませんでした: ${what}`,
          notSaved: (what) => `このブラウザはファイルを保存できません: ${what}`,
      }
    : {
          help:
              'Cursor keys, RETURN, ESC, BS, F1–F10 · HELP is F11 or Shift+F1 · ' +
              'F12 speaks aloud · sound starts at the first key or click',
          added: (n) => `${n} file${n === 1 ? '' : 's'} added`,
          skipped: (names) => `Not added: ${names.join(', ')}`,
          exported: (n) => `${n} file${n === 1 ? '' : 's'} put into the ZIP`,
          resetQuestion:
              'Empty the game folder? Scores, players and the files you added are deleted; ' +
              'the bundled quizzes come back.',
          ended: (status) => (status === 0 ? '' : `The program ended (status ${status})`),
          drop: 'Drop your files or a folder here',
          failed: (what) => `That did not work: ${what}`,
          notSaved: (what) => `This browser does not keep the game's files: ${what}`,
      };

const canvas = document.getElementById('canvas');
const status = document.getElementById('status');
const playAgain = document.getElementById('play-again');
const speak = document.getElementById('speak');
// The voice stays as the player left it, from one visit to the next, where the browser keeps it.
const kSpeechKey = 'dxv-speech';

function speechLeftOn() {
    try {
        return localStorage.getItem(kSpeechKey) === '1';
    } catch {
        return false;
    }
}

function keepSpeech(on) {
    try {
        localStorage.setItem(kSpeechKey, on ? '1' : '0');
    } catch {
        // Not kept: the switch still works for this visit.
    }
}

function say(message) {
    status.textContent = message;
}

const folder = new GameFolder((error) => say(text.notSaved(error)));

// What the player asked for, its failure told on the status line.
async function guarded(action) {
    try {
        await action();
    } catch (error) {
        say(text.failed(error.message || String(error)));
    }
}

// The keys belong to the game: a clicked button lets go of the focus (the program takes it back
// at the next key), so RETURN never presses it again.
function onButton(id, action) {
    document.getElementById(id).addEventListener('click', (event) => {
        event.currentTarget.blur();
        guarded(action);
    });
}

async function add(files) {
    const { added, skipped } = await addFiles(folder, files);
    const parts = [];
    if (added.length > 0) {
        parts.push(text.added(added.length));
    }
    if (skipped.length > 0) {
        parts.push(text.skipped(skipped));
    }
    say(parts.join(' · '));
    return { added, skipped };
}

function setUpPage() {
    if (japanese) {
        document.documentElement.lang = 'ja';
        for (const [id, label] of Object.entries(text.buttons)) {
            document.getElementById(id).textContent = label;
        }
    }
    document.getElementById('help').textContent = text.help;

    const input = document.getElementById('add-input');
    onButton('add', () => input.click());
    input.addEventListener('change', () => {
        const files = [...input.files];
        input.value = '';
        guarded(() => add(files));
    });
    onButton('export', async () => say(text.exported(await exportFolder(folder, 'dxv-game.zip'))));
    onButton('reset', async () => {
        if (!window.confirm(text.resetQuestion)) {
            return;
        }
        await folder.empty();
        location.reload();
    });
    onButton('play-again', () => location.reload());

    if (!('speechSynthesis' in window)) {
        document.getElementById('speech-switch').hidden = true;
    }
    speak.checked = speechLeftOn();
    speak.addEventListener('change', () => {
        speak.blur();
        window.Module.dxvSwitchSpeech(speak.checked);
    });

    const hint = document.getElementById('drop-hint');
    hint.textContent = text.drop;
    let depth = 0; // dragenter and dragleave come for every element crossed
    const carriesFiles = (event) => [...event.dataTransfer.types].includes('Files');
    document.addEventListener('dragenter', (event) => {
        if (carriesFiles(event)) {
            ++depth;
            hint.hidden = false;
        }
    });
    document.addEventListener('dragleave', () => {
        depth = Math.max(0, depth - 1);
        hint.hidden = depth > 0;
    });
    document.addEventListener('dragover', (event) => {
        if (carriesFiles(event)) {
            event.preventDefault();
            event.dataTransfer.dropEffect = 'copy';
        }
    });
    document.addEventListener('drop', (event) => {
        event.preventDefault();
        depth = 0;
        hint.hidden = true;
        // The dropped items can be read only while the event is handled: taken at once.
        const files = filesOfDrop(event.dataTransfer);
        guarded(async () => add(await files));
    });
}

// The program's module: the game folder is mounted and loaded before its main runs, the page
// hears of every whole-file save and of the program's end.
function startProgram() {
    window.Module = {
        canvas,
        preRun: [() => folder.mount(window.Module)],
        onRuntimeInitialized: () => folder.prepare(),
        dxvFilesSaved: () => {
            folder.save();
        },
        dxvEnvironment: speak.checked ? { DXV_SPEECH: '1' } : {},
        // The switch works once the program can hear it.
        dxvSpeechSwitched: (on) => {
            speak.checked = on;
            speak.disabled = false;
            keepSpeech(on);
        },
        dxvProgramEnded: (exitStatus) => {
            say(text.ended(exitStatus));
            playAgain.hidden = false;
            speak.disabled = true;
        },
    };
    const script = document.createElement('script');
    script.src = kProgramScript;
    document.body.append(script);
}

// What the browser tests look at.
window.dxvPage = { folder, add };

setUpPage();
startProgram();
// The game folder stays unless the player clears it: the browser is asked not to evict it when
// the disk runs short.
navigator.storage?.persist?.().catch(() => {});
if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('sw.js').catch(() => {});
}
