// Where the page puts a player's file: by its kind, and for question files and pictures by the
// data folder that QUIZ.INI names, read from its bytes as the program reads them.
import assert from 'node:assert/strict';
import test from 'node:test';

import { dataFolderOf, placeOf } from '../../web/added_files.js';

const label = (n) => `ﾃﾞｰﾀ･ﾃﾞｨﾚｸﾄﾘ#${n}       = `;

// Shift-JIS bytes of text made of ASCII, the labels' half-width katakana and one double-byte
// name.
const halfWidth = 'ﾃﾞｰﾀ･ｨﾚｸﾄﾘ';
const halfWidthBytes = [0xc3, 0xde, 0xb0, 0xc0, 0xa5, 0xa8, 0xda, 0xb8, 0xc4, 0xd8];
const doubleBytes = { 問: [0x96, 0xe2], 題: [0x91, 0xe8] };
function sjis(text) {
    const bytes = [];
    for (const ch of text) {
        const half = halfWidth.indexOf(ch);
        if (doubleBytes[ch]) bytes.push(...doubleBytes[ch]);
        else if (half >= 0) bytes.push(halfWidthBytes[half]);
        else bytes.push(ch.charCodeAt(0));
    }
    return Uint8Array.from(bytes);
}

const ini = (line1, line2 = '') => sjis(`${label(1)}${line1}\r\n${label(2)}${line2}\r\nMAG\r\n`);

test('the data folder of QUIZ.INI', async (t) => {
    const cases = [
        ['the bundled one', ini('A:\\DATA\\;'), 'DATA'],
        ['the first of several, any drive', ini('C:\\QUIZ\\NEW\\;A:\\DATA\\;'), 'QUIZ/NEW'],
        ['a Shift-JIS name, its trailing blank dropped', ini('B:\\問題 \\;'), '問題'],
        ['no drive, forward slashes', ini('quiz/more/;'), 'quiz/more'],
        ['line 2 when line 1 has none', ini('', 'A:\\SECOND\\;'), 'SECOND'],
        ['no ";" at the end', ini('A:\\DATA'), 'DATA'],
        ['leading blanks skipped, as the program does', sjis(` ${label(1)}A:\\X\\;\r\n`), 'X'],
        ['a comma ends the line', ini('A:\\DA,TA\\;'), 'DA'],
        ['LF line ends', sjis(`${label(1)}A:\\LF\\;\n`), 'LF'],
        ['no folder at all', ini(''), null],
        ['a short file', sjis('short'), null],
        ['a folder outside the game folder', ini('A:\\..\\OUT\\;'), null],
        ['the drive alone is the game folder', ini('A:\\;'), ''],
    ];
    for (const [name, bytes, folder] of cases) {
        await t.test(name, () => assert.equal(dataFolderOf(bytes), folder));
    }
});

test('the kind of a file, by its name in any case', () => {
    const cases = [
        ['QUIZ.INI', 'game'],
        ['slot.gra', 'game'],
        ['MINE.DAT', 'data'],
        ['fuji.Mag', 'data'],
        ['QUIZ.SCR', null],
        ['NOTES.TXT', null],
        ['DAT', null],
    ];
    for (const [name, place] of cases) {
        assert.equal(placeOf(name), place, name);
    }
});
