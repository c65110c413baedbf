# Sourced by tools/format and tools/check-format: the C and C++ files that the root .clang-format
# governs, and the formatter that applies it. Every tracked source and header is ours; none is
# generated, so none is left out.
format_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
clang_format=${CLANG_FORMAT:-clang-format}
format_jobs=$(nproc)

# The governed files, NUL-separated and relative to the checkout's root.
format_files() {
  git -C "$format_root" ls-files -z -- '*.c' '*.cpp' '*.h' '*.inl'
}

require_clang_format() {
  command -v "$clang_format" >/dev/null && return 0
  echo "$(basename "$0"): $clang_format is missing (tools/setup installs it)" >&2
  exit 1
}
