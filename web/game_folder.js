// The game folder in the browser: an IndexedDB-backed folder of the program's file system, in
// which the program runs. Whatever the program saves is written back to IndexedDB right after
// the save, so a closed tab loses nothing saved.

export const GAME_FOLDER = '/dxv/game';

// Where the program's build puts the bundled files (QUIZ.INI, DATA/, MUSIC/, SLOT.GRA).
export const BUNDLE_FOLDER = '/dxv/data';

export class GameFolder {
    // `onError` hears, in words, of a load or a write-back that failed.
    constructor(onError = () => {}) {
        this.onError = onError;
        this.fs = null;
        this.syncing = null; // the write-back under way, if any
        this.again = false; // a save came while it ran: write back once more after it
        this.syncsDone = 0;
        this.lastError = null;
    }

    // Mounts the folder and loads it from IndexedDB. Runs before the program's main: the
    // program waits on the run dependency until the folder is there.
    mount(module) {
        const fs = module.FS;
        this.fs = fs;
        fs.mkdirTree(GAME_FOLDER);
        fs.mount(fs.filesystems.IDBFS, {}, GAME_FOLDER);
        module.addRunDependency('game-folder');
        fs.syncfs(true, (error) => {
            if (error) {
                this.lastError = String(error);
                this.onError(this.lastError);
            }
            module.removeRunDependency('game-folder');
        });
    }

    // Copies in each bundled file the folder lacks, as on a first visit, and enters the folder.
    // A file already there is never replaced: the player's scores and settings stay.
    prepare() {
        const copied = this.copyMissing(BUNDLE_FOLDER, GAME_FOLDER);
        this.fs.chdir(GAME_FOLDER);
        if (copied > 0) {
            this.save();
        }
        return copied;
    }

    copyMissing(from, to) {
        const fs = this.fs;
        if (!fs.analyzePath(from).exists) {
            return 0;
        }
        let copied = 0;
        for (const name of entries(fs, from)) {
            const source = `${from}/${name}`;
            const target = `${to}/${findName(fs, to, name) ?? name}`;
            if (fs.isDir(fs.stat(source).mode)) {
                if (!fs.analyzePath(target).exists) {
                    fs.mkdir(target);
                }
                copied += this.copyMissing(source, target);
            } else if (!fs.analyzePath(target).exists) {
                fs.writeFile(target, fs.readFile(source));
                ++copied;
            }
        }
        return copied;
    }

    // Writes the folder back to IndexedDB; resolves once a write-back that started after this
    // call has ended. Saves that come during one are gathered into the next.
    save() {
        if (this.syncing) {
            this.again = true;
            return this.syncing;
        }
        this.syncing = new Promise((resolve) => {
            this.fs.syncfs(false, (error) => {
                this.lastError = error ? String(error) : null;
                if (error) {
                    this.onError(this.lastError);
                }
                ++this.syncsDone;
                resolve();
            });
        }).then(() => {
            this.syncing = null;
            if (this.again) {
                this.again = false;
                return this.save();
            }
            return undefined;
        });
        return this.syncing;
    }

    // Every file of the folder as [path inside the folder, bytes], folders first-to-last.
    files(folder = GAME_FOLDER, prefix = '') {
        const fs = this.fs;
        const found = [];
        for (const name of entries(fs, folder)) {
            const path = `${folder}/${name}`;
            if (fs.isDir(fs.stat(path).mode)) {
                found.push(...this.files(path, `${prefix}${name}/`));
            } else {
                found.push([`${prefix}${name}`, fs.readFile(path)]);
            }
        }
        return found;
    }

    // Deletes everything in the folder and writes the empty folder back.
    empty() {
        removeContents(this.fs, GAME_FOLDER);
        return this.save();
    }

    // Writes `bytes` to the file `name` in `folder` (a path inside the game folder, "" for the
    // folder itself), creating the folders it needs. A file whose name differs only in case is
    // replaced, since the program matches names that way. Returns the path written.
    write(folder, name, bytes) {
        const fs = this.fs;
        let path = GAME_FOLDER;
        for (const part of folder.split('/').filter((p) => p !== '')) {
            const existing = findName(fs, path, part);
            path = `${path}/${existing ?? part}`;
            if (existing === null) {
                fs.mkdir(path);
            }
        }
        const target = `${path}/${findName(fs, path, name) ?? name}`;
        fs.writeFile(target, bytes);
        return target.slice(GAME_FOLDER.length + 1);
    }

    // The bytes of the file `name` of the folder itself (ignoring case), or null.
    read(name) {
        const found = findName(this.fs, GAME_FOLDER, name);
        return found === null ? null : this.fs.readFile(`${GAME_FOLDER}/${found}`);
    }
}

function entries(fs, folder) {
    return fs.readdir(folder).filter((name) => name !== '.' && name !== '..');
}

// The entry of `folder` whose name is `name` ignoring case, or null.
export function findName(fs, folder, name) {
    if (!fs.analyzePath(folder).exists) {
        return null;
    }
    const wanted = name.toUpperCase();
    return entries(fs, folder).find((entry) => entry.toUpperCase() === wanted) ?? null;
}

function removeContents(fs, folder) {
    for (const name of entries(fs, folder)) {
        const path = `${folder}/${name}`;
        if (fs.isDir(fs.stat(path).mode)) {
            removeContents(fs, path);
            fs.rmdir(path);
        } else {
            fs.unlink(path);
        }
    }
}
