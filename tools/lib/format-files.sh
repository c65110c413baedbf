# Sourced by tools/format and tools/check-format: the C and C++ files that the root .clang-format
# governs, and the formatter that applies it. Every source and header in the tree is ours and none
# is generated, so none is left out.
format_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
clang_format=${CLANG_FORMAT:-clang-format}
format_jobs=$(nproc)

# The governed files, NUL-separated and relative to the checkout's root: the tracked ones and
# the new ones not yet added (not those that git ignores), less any deleted from the work tree.
format_files() {
  local f
  git -C "$format_root" ls-files -z --cached --others --exclude-standard -- '*.c' '*.cpp' '*.h' '*.inl' |
    while IFS= read -r -d '' f; do [ ! -e "$format_root/$f" ] || printf '%s\0' "$f"; done
}

require_clang_format() {
  command -v "$clang_format" >/dev/null && return 0
  echo "$(basename "$0"): $clang_format is missing (tools/setup installs it)" >&2
  exit 1
}
