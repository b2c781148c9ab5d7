// Export: the whole game folder as one ZIP archive, downloaded. The archive library is loaded
// only when the player first asks for it.

let library = null;

function loadLibrary() {
    library ??= new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = 'fflate.js';
        script.onload = () => resolve(window.fflate);
        script.onerror = () => reject(new Error('fflate.js did not load'));
        document.head.append(script);
    });
    return library;
}

// The archive's bytes: every file under its path in the folder.
async function zipOf(files) {
    const fflate = await loadLibrary();
    const tree = {};
    for (const [path, bytes] of files) {
        tree[path] = bytes;
    }
    return fflate.zipSync(tree, { level: 6 });
}

export async function exportFolder(folder, fileName) {
    const files = folder.files();
    const zip = await zipOf(files);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([zip], { type: 'application/zip' }));
    link.download = fileName;
    document.body.append(link);
    link.click();
    link.remove();
    // The download has its own copy once it started.
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    return files.length;
}
