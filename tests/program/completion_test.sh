#!/usr/bin/env bash
# The bash completion, loaded into a plain bash as bash-completion would load
# it, asked to complete command lines as bash would ask it.
#   completion_test.sh COMPLETION_FILE VORLIN_BINARY
set -uo pipefail
completion=$(realpath "$1") vorlin=$(realpath "$2")

# shellcheck source=/dev/null
source "$completion" || { echo "FAIL: $completion does not load"; exit 1; }
[[ $(complete -p vorlin) == "complete -F _vorlin vorlin" ]] ||
  { echo "FAIL: loading does not register a completion for vorlin"; exit 1; }

# compopt works only inside a real completion; record what was asked instead.
compopt() { options+=" $*"; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
touch -- tree.txt answer.txt -q.in 'two words.in'
mkdir trees

failures=0
# complete LINE: splits LINE at spaces as bash would (a trailing space
# starts an empty word) and completes its last word.
complete_line() {
  local line=$1
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *' ' ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=() options=""
  _vorlin vorlin "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd '|'
}

expect() {  # LINE REPLIES (sorted, '|'-separated) [OPTIONS compopt was given]
  local got
  got=$(complete_line "$1")
  complete_line "$1" >/dev/null  # again in this shell, for $options
  if [[ $got != "$2" || ${options# } != "${3-}" ]]; then
    echo "FAIL: '$1': got '$got' (compopt '${options# }'), expected '$2' (compopt '${3-}')"
    failures=$((failures + 1))
  fi
}

# line | replies | compopt
expect 'vorlin --th'            '--threads='          '-o nospace'
expect 'vorlin --q'             '--queries=|--query=|--quiet'
expect 'vorlin --qui'           '--quiet'
expect 'vorlin --no'            '--no-header'
expect 'vorlin --na'            '--names'
expect 'vorlin --p'             '--pairs=|--path'
expect 'vorlin --pai'           '--pairs='            '-o nospace'
expect 'vorlin --pairs = '      'all'
expect 'vorlin --pairs a'       'all'
expect 'vorlin -q --c'          '--count'
expect 'vorlin --frob'          ''
expect 'vorlin tr'              'tree.txt|trees'      '-o filenames'
expect 'vorlin -q tree.txt an'  'answer.txt'          '-o filenames'
expect 'vorlin tw'              'two words.in'        '-o filenames'
expect 'vorlin -j '             ''
expect 'vorlin -j 4 tr'         'tree.txt|trees'      '-o filenames'
expect 'vorlin --threads = '    ''
expect 'vorlin --threads ='     ''
expect 'vorlin -Q '             ''
expect 'vorlin --query = '      ''
expect 'vorlin --format = '     'json|text'
expect 'vorlin --format ='      'json|text'
expect 'vorlin --format = j'    'json'
expect 'vorlin --format t'      'text'
expect 'vorlin --queries = tr'  'tree.txt|trees'      '-o filenames'
expect 'vorlin --queries tr'    'tree.txt|trees'      '-o filenames'
expect 'vorlin --e'             '--ends='             '-o nospace'
expect 'vorlin --ends = '       '-q.in|answer.txt|leaves|tree.txt|trees|two words.in' '-o filenames'
expect 'vorlin --ends = le'     'leaves'              '-o filenames'
expect 'vorlin --ends tr'       'tree.txt|trees'      '-o filenames'
expect 'vorlin -- -'            '-q.in'               '-o filenames'
expect 'vorlin -- tree.txt -'   '-q.in'               '-o filenames'

# Every long option the program's --help lists is offered.
help=$("$vorlin" --help) || { echo "FAIL: $vorlin --help"; exit 1; }
mapfile -t long_options < <(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u)
[[ ${#long_options[@]} -gt 0 ]] || { echo "FAIL: no long option found in --help"; exit 1; }
for option in "${long_options[@]}"; do
  replies=$(complete_line "vorlin $option")
  [[ $replies == "$option" || $replies == "$option=" ]] ||
    { echo "FAIL: '$option' from --help completes to '$replies'"; failures=$((failures + 1)); }
done

exit $((failures > 0))
