#!/usr/bin/env bash
# Puts the page into a site folder that already holds the program's build: the page's files,
# the archive library from the npm registry (installed from the lock file into a folder of the
# build, never the source tree), and the list of the site's files with a version for the
# offline cache.
# Usage: web/build-page.sh SITE_FOLDER NPM_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
site=${1:?usage: build-page.sh SITE_FOLDER NPM_FOLDER}
npm_folder=${2:?usage: build-page.sh SITE_FOLDER NPM_FOLDER}

mkdir -p "$npm_folder"
if ! cmp -s "$here/package-lock.json" "$npm_folder/package-lock.json" ||
    [ ! -f "$npm_folder/node_modules/fflate/umd/index.js" ]; then
    cp "$here/package.json" "$here/package-lock.json" "$npm_folder/"
    (cd "$npm_folder" && npm ci --no-audit --no-fund --loglevel=error)
fi

cp "$here"/index.html "$here"/page.css "$here"/*.js "$site"/
cp "$npm_folder/node_modules/fflate/umd/index.js" "$site/fflate.js"

# Every file of the site but the worker's own two, and a version from all their bytes.
cd "$site"
files=$(find . -type f ! -name sw.js ! -name site-files.js | sed 's|^\./||' | LC_ALL=C sort)
version=$(printf '%s\n' "$files" | xargs -d '\n' sha256sum | sha256sum | cut -c1-16)
{
    printf 'self.siteFiles = {\n    version: "%s",\n    files: [\n        "./",\n' "$version"
    printf '%s\n' "$files" | sed 's/.*/        "&",/'
    printf '    ],\n};\n'
} >site-files.js
