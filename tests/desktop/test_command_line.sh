#!/usr/bin/env bash
# The command line: --help and --version on standard output with status 0,
# a wrong command line in one line and the usage on standard error with
# status 2, a book named after "--", and --chapters without any display:
# each heading's line and page at the kept window size and font, found with
# the rule kept for the book or the one --rule names, and the errors of a
# book that cannot be listed.
#   test_command_line.sh PAGORA VERSION
set -euo pipefail
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
# A copy of its own, whose folder holds its Pagora.ini and BookChoices.lst.
mkdir -p "$tmp/bin" "$tmp/home"
cp "$1" "$tmp/bin/pagora"
pagora="$tmp/bin/pagora"
version="$2"

fail() { echo "FAIL: $*" >&2; exit 1; }

# run NAME ARGS...: the program without a display; its output, errors and
# status land in $tmp/NAME.{out,err,status}.
run() {
    local name="$1" status=0
    shift
    (cd "$tmp" && env -i HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/config" \
        XDG_CACHE_HOME="$tmp/home/cache" timeout 30 "$pagora" "$@") \
        >"$tmp/$name.out" 2>"$tmp/$name.err" || status=$?
    echo "$status" >"$tmp/$name.status"
}
expect() {  # expect NAME STATUS: and says why not
    [ "$(cat "$tmp/$1.status")" = "$2" ] ||
        fail "$1: status $(cat "$tmp/$1.status"), not $2: $(head -n 3 "$tmp/$1.err")"
}
one_line_then_usage() {  # one_line_then_usage NAME WORDS
    expect "$1" 2
    [ ! -s "$tmp/$1.out" ] || fail "$1: wrote to standard output"
    head -n 1 "$tmp/$1.err" | grep -q "^pagora: .*$2" || fail "$1: says $(head -n 1 "$tmp/$1.err")"
    sed -n 2p "$tmp/$1.err" | grep -q "^Usage: pagora" || fail "$1: no usage after the error"
    echo "ok: $1: $(head -n 1 "$tmp/$1.err")"
}

run help --help
expect help 0
for words in "^Usage: pagora" "--chapters" "Pagora.ini" "~/.config/pagora" "Alt+4"; do
    grep -q -e "$words" "$tmp/help.out" || fail "--help does not say $words"
done
[ ! -s "$tmp/help.err" ] || fail "--help wrote to standard error"
echo "ok: --help"

run version --version
expect version 0
[ "$(cat "$tmp/version.out")" = "pagora $version" ] || fail "--version says $(cat "$tmp/version.out")"
echo "ok: --version: pagora $version"

run unknown --bogus
one_line_then_usage unknown "unknown option '--bogus'"
run short -x
one_line_then_usage short "unknown option '-x'"
run no-rule --chapters --rule
one_line_then_usage no-rule "'--rule' needs an argument"
run rule-alone --rule 自动 book.txt
one_line_then_usage rule-alone "--rule goes with --chapters"
run two-books a.txt b.txt
one_line_then_usage two-books "one book at a time"

# A book in code page 936, CR LF: three chapters at lines 1, 11 and 22, and
# numbered lines for the rule 编号行. Pagora.ini's window and font give
# 10 lines a page: (332 - 32) / (16 + 14).
{
    for line in "第一章 起" 文 文 文 文 文 文 文 文 文 "第二章 承" "一、甲" 文 文 文 文 文 文 文 文 文 \
        "第三章 转" "二、乙" 文; do
        printf '%s\r\n' "$line"
    done
} | iconv -f UTF-8 -t GB18030 >"$tmp/-odd.txt"
cp "$tmp/-odd.txt" "$tmp/book.txt"
printf '[窗口]\r\n窗口宽度=400\r\n窗口高度=332\r\n[字体]\r\n字体大小=16\r\n' |
    iconv -f UTF-8 -t GB18030 >"$tmp/bin/Pagora.ini"

run odd --chapters -- -odd.txt
expect odd 0
printf '1\t1\t第一章 起\n11\t2\t第二章 承\n22\t3\t第三章 转\n' >"$tmp/default.want"
diff "$tmp/default.want" "$tmp/odd.out" || fail "the chapters of -odd.txt"
echo "ok: --chapters -- -odd.txt lists its chapters with lines and pages, in UTF-8"

# The rule kept for the book (BookChoices.lst), and --rule over it.
printf 'chapter-rule\t编号行\t%s\r\n' "$tmp/book.txt" | iconv -f UTF-8 -t GB18030 >"$tmp/bin/BookChoices.lst"
run kept --chapters book.txt
expect kept 0
printf '12\t2\t一、甲\n23\t3\t二、乙\n' | diff - "$tmp/kept.out" || fail "the kept rule 编号行"
run named --chapters --rule 默认 book.txt
expect named 0
diff "$tmp/default.want" "$tmp/named.out" || fail "--rule 默认 over the kept rule"
run auto --chapters --rule 自动 book.txt
expect auto 0
[ -s "$tmp/auto.out" ] || fail "--rule 自动 found nothing"
echo "ok: the rule kept for the book, --rule 默认 and --rule 自动"

run unknown-rule --chapters --rule 无此规则 book.txt
expect unknown-rule 2
grep -q "无此规则.*自动, 默认, 网络小说, 编号行" "$tmp/unknown-rule.err" ||
    fail "an unknown rule: $(cat "$tmp/unknown-rule.err")"
echo "ok: an unknown rule lists the rules: $(cat "$tmp/unknown-rule.err")"

# Books that cannot be listed: one line on standard error, status 1.
head -c 4096 /bin/sh >"$tmp/program.txt"
mkdir "$tmp/folder.txt"
for name in missing.txt program.txt folder.txt; do
    run "$name" --chapters "$name"
    expect "$name" 1
    [ "$(wc -l <"$tmp/$name.err")" = 1 ] && [ ! -s "$tmp/$name.out" ] ||
        fail "$name: $(cat "$tmp/$name.err")"
    echo "ok: $(cat "$tmp/$name.err")"
done

# Without --chapters a name after "--" is a book, not an option: the reader
# starts on it, and here says only that there is no display.
run reader -- -odd.txt
expect reader 1
grep -q "DISPLAY is not set" "$tmp/reader.err" || fail "pagora -- -odd.txt: $(cat "$tmp/reader.err")"
echo "ok: pagora -- -odd.txt starts the reader"
