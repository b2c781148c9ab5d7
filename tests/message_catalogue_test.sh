#!/usr/bin/env bash
# The Japanese catalogue holds every message the tools and dxv-play can print, each
# translated, none fuzzy or left over, each with the %1… placeholders of its English text,
# and msgfmt --check passes it.
set -euo pipefail
source=$(readlink -f "$1")
temp=$(mktemp -d)
trap 'rm -rf "$temp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cd "$source"
find tools src \( -name '*.cpp' -o -name '*.h' \) | sort >"$temp/sources"
xgettext --from-code=UTF-8 --language=C++ --keyword= --keyword=Tr --keyword=TrCount:1,2 \
    --keyword=Translatable --files-from="$temp/sources" --output="$temp/tools.pot"
xgettext --language=Shell --keyword= --keyword=say --output="$temp/play.pot" packaging/dxv-play
msgcat "$temp/tools.pot" "$temp/play.pot" --output="$temp/dxv.pot"

msgfmt --check --output-file=/dev/null po/ja.po
fuzzy=$(msgattrib --only-fuzzy --no-obsolete po/ja.po)
[ -z "$fuzzy" ] || fail "po/ja.po has fuzzy messages:"$'\n'"$fuzzy"

msgmerge --quiet --no-fuzzy-matching po/ja.po "$temp/dxv.pot" --output-file="$temp/merged.po"
missing=$(msgattrib --untranslated --no-obsolete "$temp/merged.po")
[ -z "$missing" ] || fail "messages missing from po/ja.po or untranslated:"$'\n'"$missing"
stale=$(msgattrib --only-obsolete "$temp/merged.po")
[ -z "$stale" ] || fail "po/ja.po holds messages no tool prints any more:"$'\n'"$stale"

# A translation keeps every value of its message, in whatever order.
msgexec --input="$temp/merged.po" sh -c '
    english=$(printf "%s" "$MSGEXEC_MSGID" | grep -o "%[1-9]" | sort -u || true)
    japanese=$(grep -o "%[1-9]" | sort -u || true)
    [ "$english" = "$japanese" ] || echo "$MSGEXEC_MSGID"' >"$temp/placeholders"
[ ! -s "$temp/placeholders" ] ||
    fail "translations that drop or add a %N value:"$'\n'"$(cat "$temp/placeholders")"
echo "po/ja.po: $(msgfmt --statistics --output-file=/dev/null po/ja.po 2>&1)"
