#!/usr/bin/env bash
# The vector units (the units that compile their routines for instruction sets of their own by
# target attributes, named by zuriz_vector_units() in their folders' CMake files) compiled again at
# -O0 by both MinGW compilers, each with its build's own compile line (compile_commands.json) and
# -O0 -g after it, and their objects read with the compilers' binutils. At -O0 GCC puts out of line
# whatever it is not forced to inline, and a function out of line is compiled for its unit's
# flags, not for its caller's target, so a vector that it takes or gives crosses a call between
# code of two instruction sets. Each object may therefore define no function but its routines, the
# functions that its exported tables hold (the tables that the units' headers declare:
# Mp3SynthesisRoutines.h, BlendRuns.h), and no function that it defines or calls may take or give
# a vector (by its name, or by its declaration in the debug information that -g adds). Nothing runs
# the code, so any processor will do, and no Wine is needed. The fixture, a unit with each fault,
# is compiled with each build's first line, and its faults must be found.
# Usage: vector_units_test.sh x86-64-build i686-build fixture source...
set -uo pipefail
[ $# -ge 4 ] || { echo "usage: $0 x86-64-build i686-build fixture source..." >&2; exit 2; }
builds=("$1" "$2")
expected_triplets=(x86_64-w64-mingw32 i686-w64-mingw32)
fixture=$3
shift 3
sources=("$@")
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# compile_lines build: "source<TAB>directory<TAB>command" for each of the sources, from the build's
# compile_commands.json (CMake writes one field a line, the file last), the JSON strings decoded.
compile_lines() {
  awk -v wanted="$(printf '%s\n' "${sources[@]}")" '
    function value(line) { sub(/^ *"[a-z]+": "/, "", line); sub(/",?$/, "", line); return line }
    function decoded(s,   out, i, c) {
      out = ""
      for (i = 1; i <= length(s); i++) {
        c = substr(s, i, 1)
        if (c == "\\") { c = substr(s, ++i, 1); if (c == "n") c = "\n"; else if (c == "t") c = "\t" }
        out = out c
      }
      return out
    }
    BEGIN { n = split(wanted, list, "\n"); for (i = 1; i <= n; i++) want[list[i]] = 1 }
    /^  "directory": / { directory = decoded(value($0)) }
    /^  "command": / { command = decoded(value($0)) }
    /^  "file": / { file = decoded(value($0)); if (file in want) print file "\t" directory "\t" command }
  ' "$1/compile_commands.json"
}

# object_functions triplet object: the object's routines, the functions it defines besides them
# and the functions outside it that its code calls, one "routine|defines|calls name" a line (names
# as mangled).
object_functions() {
  local triplet=$1 object=$2
  awk '
    function hex(s,   v, i) {
      sub(/^0x/, "", s); v = 0
      for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1
      return v
    }
    # The first input: section headers, symbols, relocations and contents (objdump -h -t -r -s).
    FNR == NR && /^Sections:$/ { part = "sections"; next }
    FNR == NR && /^SYMBOL TABLE:$/ { part = "symbols"; next }
    FNR == NR && /^RELOCATION RECORDS FOR \[/ { part = "relocations"; relocating = $4; gsub(/^\[|\]:$/, "", relocating); next }
    FNR == NR && /^Contents of section / {
      part = "contents"; contents = $4; sub(/:$/, "", contents)
      for (s in sectionName) if (sectionName[s] == contents && code[s]) contents = ""  # code is read below
      next
    }
    FNR == NR && part == "sections" && /^ *[0-9]+ [^ ]+ +[0-9a-f]+ / { section = $1 + 1; sectionName[section] = $2; next }
    FNR == NR && part == "sections" && /CODE/ { code[section] = 1; next }
    FNR == NR && part == "symbols" && /^\[ *[0-9]+\]\(sec +-?[0-9]+\)/ {
      line = $0
      sub(/^\[ *[0-9]+\]\(sec +/, "", line); secNumber = line + 0
      type = $0; sub(/.*\(ty +/, "", type); sub(/\).*/, "", type)
      class = $0; sub(/.*\(scl +/, "", class); sub(/\).*/, "", class)
      name = $NF; address = hex($(NF - 1))
      if (secNumber <= 0) next
      if (type == "20" && code[secNumber]) {
        function_at[secNumber ":" address] = name; functionSection[name] = secNumber; functionAddress[name] = address
      } else if (class == "3" && name == sectionName[secNumber]) {
        sectionSymbol[name] = secNumber
      } else if (class == "2" && !code[secNumber]) {
        exported[secNumber] = 1  # a table the unit exports
      }
      next
    }
    FNR == NR && part == "relocations" && /^[0-9a-f]+ [A-Za-z0-9_]+ +[^ ]+$/ {
      relocations[++relocationCount] = relocating " " $1 " " toupper($2) " " $3; next
    }
    FNR == NR && part == "contents" && contents != "" && /^ [0-9a-f]+ / {
      offset = hex($1)
      for (group = 2; group <= 5 && $group ~ /^[0-9a-f]+$/; group++)
        for (b = 0; b < length($group) / 2; b++) bytes[contents, offset++] = hex(substr($group, 2 * b + 1, 2))
      next
    }
    FNR == NR { next }

    # The second input: the code, with its relocations (objdump -d -r). A call names its callee
    # by a relocation on the next line, or, for one the assembler resolved, after its address.
    pending != "" {
      if ($0 ~ /^\t+[0-9a-f]+: [A-Z0-9_]+\t/) { callee = $NF } else { callee = pending }
      if (callee !~ /\+0x/) calls[callee] = 1
      pending = ""
    }
    /^ +[0-9a-f]+:\t/ && $0 ~ /\t(call|jmp)[lq]? +[0-9a-f]+ <[^>]+>$/ {
      pending = $NF; gsub(/^<|>$/, "", pending)
    }

    END {
      for (r = 1; r <= relocationCount; r++) {
        split(relocations[r], field, " ")
        secName = field[1]; at = hex(field[2]); kind = field[3]; target = field[4]
        if (kind !~ /ADDR64|DIR32/) continue
        width = kind ~ /64/ ? 8 : 4
        secNumber = 0
        for (s in sectionName) if (sectionName[s] == secName && exported[s]) secNumber = s
        if (!secNumber) continue
        addend = 0
        for (b = width - 1; b >= 0; b--) addend = addend * 256 + bytes[secName, at + b]
        if (target in sectionSymbol) key = sectionSymbol[target] ":" addend
        else if (target in functionSection) key = functionSection[target] ":" (functionAddress[target] + addend)
        else continue
        if (key in function_at) routine[function_at[key]] = 1
      }
      for (name in functionSection) print (name in routine ? "routine " : "defines ") name
      for (name in calls) if (!(name in functionSection)) print "calls " name
    }
  ' <("$triplet-objdump" -h -t -r -s "$object") <("$triplet-objdump" -d -r "$object")
}

# The signature a name gives its own function, demangled: the template arguments and the scope of
# an enclosing function (a lambda's) taken away, the result of a template kept.
own_signature() {
  sed -E 's/\(anonymous namespace\)/{anonymous}/g; s/operator[-<>=]+/operator@/g' <<<"$1" |
    awk '{
      out = ""; depth = 0
      for (i = 1; i <= length($0); i++) {
        c = substr($0, i, 1)
        if (c == "<") depth++
        else if (c == ">" && depth) depth--
        else if (!depth) out = out c
      }
      n = split(out, parts, /\)::/); print parts[n]
    }'
}

# vector_functions triplet object: "vector name" for each function whose debug information
# (objdump --dwarf=info) says that it takes or gives a vector by value, names as the symbol table
# spells them. A name tells a function's parameters, but the result only of a template: a
# function elsewhere that gives a vector is known by its declaration in the unit's debug
# information alone.
vector_functions() {
  local triplet=$1 object=$2 prefix=
  [ "$triplet" != i686-w64-mingw32 ] || prefix=_  # its symbols start with an underscore
  "$triplet-objdump" --dwarf=info "$object" | awk -v prefix="$prefix" '
    function value(line) { sub(/^ *<[0-9a-f]+> +DW_AT_[a-z_]+ *: /, "", line); sub(/.*\): /, "", line); return line }
    /^ *<[0-9]+><[0-9a-f]+>: Abbrev Number: [0-9]+ \(DW_TAG_/ {
      split($1, at, /[<>]/); depth = at[2] + 0; die = at[4]
      tag = $NF; gsub(/[()]/, "", tag); tags[die] = tag
      # The function that this entry is a parameter of: the one of the depth above.
      for (d in subprogram) if (d + 0 >= depth) delete subprogram[d]
      if (tag == "DW_TAG_formal_parameter" && (depth - 1) in subprogram)
        parameters[subprogram[depth - 1]] = parameters[subprogram[depth - 1]] " " die
      if (tag == "DW_TAG_subprogram") { subprogram[depth] = die; functions[die] = 1 }
      next
    }
    /^ *<[0-9a-f]+> +DW_AT_type +: <0x[0-9a-f]+>/ { t = value($0); gsub(/[<>]|0x/, "", t); type[die] = t; next }
    /^ *<[0-9a-f]+> +DW_AT_GNU_vector +: 1/ { vector[die] = 1; next }
    /^ *<[0-9a-f]+> +DW_AT_linkage_name *: / { linkage[die] = value($0); next }
    /^ *<[0-9a-f]+> +DW_AT_name *: / { name[die] = value($0); next }
    # A type is a vector when it is one, or a name, const or volatile of one.
    function is_vector(t,   steps) {
      for (steps = 0; t != "" && steps < 64; steps++) {
        if (t in vector) return 1
        if (tags[t] !~ /^DW_TAG_(typedef|const_type|volatile_type)$/) return 0
        t = type[t]
      }
      return 0
    }
    END {
      for (f in functions) {
        symbol = f in linkage ? linkage[f] : name[f]
        if (symbol == "") continue
        takes = is_vector(type[f])
        n = split(parameters[f], list, " ")
        for (i = 1; i <= n; i++) takes = takes || is_vector(type[list[i]])
        if (takes) print "vector " prefix symbol
      }
    }
  '
}

# check_object triplet unit object: prints the object's failures ("FAIL: ...") and a line of what
# it holds.
check_object() {
  local triplet=$1 unit=$2 object=$3 found routines kind name callees
  local -A vectors=()
  found=$({ object_functions "$triplet" "$object"; vector_functions "$triplet" "$object"; } | "$triplet-c++filt")
  while read -r kind name; do [ "$kind" != vector ] || vectors[$name]=1; done <<<"$found"
  routines=$(grep -c '^routine ' <<<"$found")
  [ "$routines" -gt 0 ] || echo "FAIL: $triplet: $unit holds no routine: its exported tables point at no function"
  while read -r kind name; do
    [ "$kind" != vector ] || continue
    [ "$kind" != defines ] ||
      echo "FAIL: $triplet: $unit defines $name, which is not one of its routines (its exported tables' functions)"
    if [[ $(own_signature "$name") == *__vector* || -n ${vectors[$name]:-} ]]; then
      [ "$kind" = calls ] && echo "FAIL: $triplet: $unit calls $name, which takes or gives a vector" ||
        echo "FAIL: $triplet: $unit defines $name, which takes or gives a vector"
    fi
  done <<<"$found"
  callees=$(sed -n 's/^calls //p' <<<"$found" | sort | paste -sd';' - | sed 's/;/; /g')
  echo "$triplet: $unit: $routines routines; calls ${callees:-nothing} outside it"
}

# compile directory command object: the build's own line, at -O0 and with debug information
# (which changes no code), into the scratch folder (GCC takes the last -O and the last -o), in
# the background.
compile() {
  (cd "$1" && eval "$2 -O0 -g -o $(printf '%q' "$3")") >"$3.log" 2>&1 &
}

# Every unit of both builds, and the fixture with each build's first line, compiles at once; then
# every object is read at once.
jobs=()
for b in 0 1; do
  build=${builds[b]}
  if [ ! -f "$build/compile_commands.json" ]; then
    fail "$build has no compile_commands.json: configure that build first (tools/test configures both)"
    continue
  fi
  lines=$(compile_lines "$build")
  for source in "${sources[@]}"; do
    grep -q "^$source"$'\t' <<<"$lines" || fail "$build compiles no $source"
  done
  first=
  while IFS=$'\t' read -r source directory command; do
    [ -n "$source" ] || continue
    compiler=${command%% *}
    triplet=$(basename "$compiler")
    triplet=${triplet%-g++*}
    if [ "$triplet" != "${expected_triplets[b]}" ]; then
      fail "$build compiles $source with $compiler, not with ${expected_triplets[b]}'s compiler"
      continue
    fi
    object=$work/$b-$(basename "$source").obj
    compile "$directory" "$command" "$object"
    jobs+=("$! $triplet $(basename "$source") $object")
    if [ -z "$first" ]; then
      first=$source
      [[ $command == *" $source" ]] || { fail "$build's line for $source does not end with it: $command"; continue; }
      object=$work/$b-$(basename "$fixture").obj
      compile "$directory" "${command% *} $(printf '%q' "$fixture")" "$object"
      jobs+=("$! $triplet $(basename "$fixture") $object")
    fi
  done <<<"$lines"
done
pids=() reports=()
for job in "${jobs[@]}"; do
  read -r pid triplet unit object <<<"$job"
  if wait "$pid"; then
    check_object "$triplet" "$unit" "$object" >"$object.report" &
    pids+=($!) reports+=("$triplet $unit $object.report")
  else
    fail "$triplet: $unit does not compile at -O0:"
    cat "$object.log"
  fi
done
for pid in "${pids[@]}"; do wait "$pid"; done
for entry in "${reports[@]}"; do
  read -r triplet unit report <<<"$entry"
  if [ "$unit" = "$(basename "$fixture")" ]; then
    # The fixture's faults, each of which the check must find.
    for finding in "defines .*Twice<.*which is not one of its routines|its helper out of line" \
      "defines .*Twice<.*takes or gives a vector|that the helper takes and gives a vector" \
      "calls ScaledElsewhere\(float __vector\(4\)\), which takes or gives a vector|its call that takes a vector" \
      "calls MadeElsewhere\(float\), which takes or gives a vector|its call that gives a vector" \
      ": 1 routines;|its one routine"; do
      grep -Eq "${finding%|*}" "$report" ||
        fail "$triplet: the check no longer finds ${finding##*|} in $unit; it reports:"$'\n'"$(cat "$report")"
    done
    continue
  fi
  cat "$report"
  failures=$((failures + $(grep -c '^FAIL: ' "$report")))
done
[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "each vector unit's object holds its routines alone, and none calls a function that takes or gives a vector"
