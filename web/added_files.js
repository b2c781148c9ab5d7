// The player's own files, dropped on the page or chosen with the file button: question files
// (*.DAT) and pictures (*.MAG) go to the first data folder that QUIZ.INI names, QUIZ.INI and
// SLOT.GRA to the game folder. Anything else is left out and named in the report.

const kValueColumn = 24; // a QUIZ.INI value starts after its 23-byte label
const kDefaultDataFolder = 'DATA';

// Where a file of this name goes: 'game' (the game folder), 'data' (the data folder) or null.
export function placeOf(name) {
    const upper = name.toUpperCase();
    if (upper === 'QUIZ.INI' || upper === 'SLOT.GRA') {
        return 'game';
    }
    if (upper.endsWith('.DAT') || upper.endsWith('.MAG')) {
        return 'data';
    }
    return null;
}

// The first data folder of QUIZ.INI's bytes, as a path inside the game folder ("DATA",
// "QUIZ/NEW"), or null when the file names none. The first two lines hold the folders, each
// ended by ";", from byte column 24; a drive letter maps to the game folder, and "\" separates.
export function dataFolderOf(iniBytes) {
    const lines = splitLines(iniBytes);
    for (const line of lines.slice(0, 2)) {
        const value = settingsItem(line).subarray(kValueColumn - 1);
        const end = value.indexOf(0x3b); // ";"
        const field = end < 0 ? value : value.subarray(0, end);
        if (field.length > 0) {
            return hostFolder(new TextDecoder('shift_jis').decode(field));
        }
    }
    return null;
}

function splitLines(bytes) {
    const lines = [];
    let start = 0;
    for (let i = 0; i <= bytes.length; ++i) {
        if (i === bytes.length || bytes[i] === 0x0a) {
            let end = i;
            if (end > start && bytes[end - 1] === 0x0d) {
                --end;
            }
            lines.push(bytes.subarray(start, end));
            start = i + 1;
        }
    }
    return lines;
}

// A line as the program takes it from QUIZ.INI: leading blanks dropped, ended at a comma.
function settingsItem(line) {
    let start = 0;
    while (start < line.length && line[start] === 0x20) {
        ++start;
    }
    const item = line.subarray(start);
    const comma = item.indexOf(0x2c);
    return comma < 0 ? item : item.subarray(0, comma);
}

// A DOS folder name ("A:\DATA\") as a path inside the game folder: every drive is the game
// folder; a trailing blank of a name is dropped, as DOS does.
function hostFolder(dosName) {
    const path = dosName
        .replace(/^[A-Za-z]:/, '')
        .split(/[\\/]/)
        .map((part) => part.replace(/ +$/, ''))
        .filter((part) => part !== '' && part !== '.');
    return path.includes('..') ? null : path.join('/');
}

// Files from a drop: every file of the dropped files and folders, as File objects.
export async function filesOfDrop(dataTransfer) {
    const roots = [...dataTransfer.items]
        .filter((item) => item.kind === 'file')
        .map((item) => (item.webkitGetAsEntry ? item.webkitGetAsEntry() : null));
    if (roots.length === 0 || roots.some((entry) => entry === null)) {
        return [...dataTransfer.files];
    }
    const files = [];
    for (const entry of roots) {
        files.push(...(await filesOfEntry(entry)));
    }
    return files;
}

async function filesOfEntry(entry) {
    if (entry.isFile) {
        return [await new Promise((resolve, reject) => entry.file(resolve, reject))];
    }
    const reader = entry.createReader();
    const files = [];
    // A folder's reader hands its entries out in batches, until an empty one.
    for (;;) {
        const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
        if (batch.length === 0) {
            return files;
        }
        for (const child of batch) {
            files.push(...(await filesOfEntry(child)));
        }
    }
}

// Puts the files into the game folder and returns what went where: { added: [paths], skipped:
// [names] }. A QUIZ.INI among them is written first, so the others go to the data folder it
// names.
export async function addFiles(folder, files) {
    const added = [];
    const skipped = [];
    const ordered = [...files].sort(
        (a, b) => (b.name.toUpperCase() === 'QUIZ.INI') - (a.name.toUpperCase() === 'QUIZ.INI'),
    );
    for (const file of ordered) {
        const place = placeOf(file.name);
        if (place === null) {
            skipped.push(file.name);
            continue;
        }
        const bytes = new Uint8Array(await file.arrayBuffer());
        const target = place === 'game' ? '' : dataFolder(folder);
        added.push(folder.write(target, file.name, bytes));
    }
    if (added.length > 0) {
        await folder.save();
    }
    return { added, skipped };
}

function dataFolder(folder) {
    const ini = folder.read('QUIZ.INI');
    return (ini && dataFolderOf(ini)) ?? kDefaultDataFolder;
}
