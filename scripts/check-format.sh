#!/usr/bin/env bash
# Checks that the C and C++ lines changed since the commit in .ci/format-base (the commit
# the format rule came in with) follow .clang-format. Lines nobody touched keep their
# old layout. Uncommitted changes count as changed.
#   bash scripts/check-format.sh         check; the exit status is 1 when a line needs formatting
#   bash scripts/check-format.sh --fix   format those lines in the working tree
set -euo pipefail
cd "$(dirname "$0")/.."

fix=0
case "${1:-}" in
  "") ;;
  --fix) fix=1 ;;
  *) echo "usage: bash scripts/check-format.sh [--fix]" >&2; exit 2 ;;
esac

if ! command -v clang-format >/dev/null 2>&1 || ! command -v git-clang-format >/dev/null 2>&1; then
  echo "check-format: clang-format is not installed (bash scripts/install-deps.sh installs it)" >&2
  exit 2
fi

if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "check-format: $(pwd) is not a git clone; the check needs the history to know what changed" >&2
  exit 2
fi

base=$(tr -d '[:space:]' < .ci/format-base)
if ! git cat-file -e "${base}^{commit}" 2>/dev/null; then
  # A shallow clone lacks the base: check what the last commit changed instead.
  if git rev-parse -q --verify "HEAD~1^{commit}" >/dev/null; then
    echo "check-format: the base commit $base is not in this clone's history;" \
         "checking only the changes of the last commit (a full clone checks everything since the base)"
    base=$(git rev-parse HEAD~1)
  else
    echo "check-format: neither the base commit $base nor the parent of HEAD is in this clone's history;" \
         "fetch more history (git fetch --unshallow) and run again" >&2
    exit 2
  fi
fi

extensions=c,h,cc,cpp,cxx,hh,hpp,hxx,inl
# Generated files and data under build folders are not held to the style.
paths=(-- . ':(exclude,glob)build*/**' ':(exclude,glob)**/build*/**')

if [ "$fix" -eq 1 ]; then
  git clang-format --force --extensions "$extensions" "$base" "${paths[@]}"
  exit 0
fi

set +e
out=$(git clang-format --diff --extensions "$extensions" "$base" "${paths[@]}" 2>&1)
status=$?
set -e
# git clang-format 14 exits 0 even when it has changes to show: look at what it printed.
if [ "$status" -ne 0 ] || ! grep -q -e '^no modified files to format$' -e '^clang-format did not modify any files$' \
     -e '^diff --git ' <<<"$out"; then
  echo "$out" >&2
  echo "check-format: git clang-format failed (status $status)" >&2
  exit 2
fi
if ! grep -q '^diff --git ' <<<"$out"; then
  echo "check-format: the lines changed since ${base:0:12} follow .clang-format"
  exit 0
fi

echo "check-format: these changed lines do not follow .clang-format:"
# The diff runs from the working tree to the formatted text: its removed lines are the ones to fix.
echo "$out" | awk '
  function flush() { if (from) print "  " file ":" from (to > from ? "-" to : ""); from = 0 }
  /^diff --git / { flush(); next }
  /^--- a\// { file = substr($0, 7); next }
  /^\+\+\+ / { next }
  /^@@ / { flush(); split($2, r, ","); line = substr(r[1], 2); next }
  /^-/ { if (from && to == line - 1) to = line; else { flush(); from = line; to = line }; line++; next }
  /^\+/ { if (! from) { from = line - 1; to = line - 1 }; next }
  /^ / { flush(); line++ }
  END { flush() }'
echo
echo "$out"
echo
echo "Fix them with: bash scripts/check-format.sh --fix"
echo "  (that is: git clang-format --force --extensions $extensions $base)"
exit 1
