# What one CTest run of a build skipped, read from the records that tools/lib/skipped-cases.sh
# hands over: on standard input the GoogleTest XML record of each test, each behind a line
# "\001record <test>"; in the file `junit` (-v junit=...) CTest's own record of the run.
# Both are written by their programs in a fixed form: attribute values on one line with their
# quotes and line ends escaped, free text only inside CDATA sections (GoogleTest) or escaped
# (CTest), so the tags are found by their text. Prints, one a line, its fields apart by the
# unit separator \037 (a tab, being blank to read, would run an empty field into the next):
#   run <tests> <cases>             the tests CTest ran and the GoogleTest cases among them
#   skip <test> <case> <reason>     a skipped case (<case> empty: CTest skipped the test)
#   norecord <test>                 a GoogleTest program that ran but left no record
#   avx2 <cases run> <cases skipped>  the cases named after the AVX2 path
# or nothing when there is no CTest record (the suite did not run). root (-v root=...) is
# taken off the front of the source paths in a skip without a reason.

function unescape(s) {
  gsub(/&#x0A;/, "\n", s)
  gsub(/&#x0D;/, "", s)
  gsub(/&#x09;/, " ", s)
  gsub(/&lt;/, "<", s)
  gsub(/&gt;/, ">", s)
  gsub(/&quot;/, "\"", s)
  gsub(/&apos;/, "'", s)
  gsub(/&amp;/, "\\&", s)
  return s
}

# The value of attribute key in the text of one tag, unescaped; "" when absent.
function attribute(tag, key,    at, rest) {
  at = index(tag, " " key "=\"")
  if (at == 0)
    return ""
  rest = substr(tag, at + length(key) + 3)
  return unescape(substr(rest, 1, index(rest, "\"") - 1))
}

function without_cdata(doc,    opening, closing, rest) {
  while ((opening = index(doc, "<![CDATA[")) > 0) {
    rest = substr(doc, opening + 9)
    closing = index(rest, "]]>")
    doc = substr(doc, 1, opening - 1) (closing ? substr(rest, closing + 3) : "")
  }
  return doc
}

# Lines joined by blanks, trimmed.
function one_line(s) {
  gsub(/[ \t]*\n[ \t\n]*/, " ", s)
  sub(/^[ \t]+/, "", s)
  sub(/[ \t]+$/, "", s)
  return s
}

# A GoogleTest skip message is "file:line", a line end, then what GTEST_SKIP() was given.
function reason_of(message,    cut, where, why) {
  cut = index(message, "\n")
  where = cut ? substr(message, 1, cut - 1) : message
  why = cut ? one_line(substr(message, cut + 1)) : ""
  if (why != "")
    return why
  if (root != "" && index(where, root "/") == 1)
    where = substr(where, length(root) + 2)
  return "no reason given (" where ")"
}

# Calls visit(tag, body) for each element <name ...>: body is its content, "" when empty.
function each_element(doc, name, kind,    at, rest, end, tag, body, closing) {
  while ((at = index(doc, "<" name " ")) > 0) {
    rest = substr(doc, at)
    end = index(rest, ">")
    if (end == 0)
      return
    tag = substr(rest, 1, end)
    rest = substr(rest, end + 1)
    body = ""
    if (tag !~ /\/>$/) {
      closing = index(rest, "</" name ">")
      body = closing ? substr(rest, 1, closing - 1) : rest
      rest = closing ? substr(rest, closing) : ""
    }
    visit(kind, tag, body)
    doc = rest
  }
}

function visit(kind, tag, body,    name, skipped, message, output, n, lines, i, last) {
  if (kind == "gtest") {
    if (attribute(tag, "status") != "run")
      return
    cases++
    name = attribute(tag, "classname") "." attribute(tag, "name")
    skipped = attribute(tag, "result") == "skipped"
    if (toupper(name) ~ /(^|[^A-Z0-9])AVX2([^A-Z0-9]|$)/) {
      if (skipped)
        avx2_skipped++
      else
        avx2_ran++
    }
    if (!skipped)
      return
    message = ""
    if (match(body, /<skipped [^>]*>/))
      message = attribute(substr(body, RSTART, RLENGTH), "message")
    printf "skip\037%s\037%s\037%s\n", record, name, reason_of(message)
    return
  }
  # CTest's record: a test it skipped itself tells why in the last line of its output.
  tests++
  name = attribute(tag, "name")
  output = ""
  if (match(body, /<system-out>/)) {
    output = substr(body, RSTART + RLENGTH)
    if (match(output, /<\/system-out>/))
      output = substr(output, 1, RSTART - 1)
    output = unescape(output)
  }
  if (match(body, /<skipped[ \/>]/)) {
    n = split(output, lines, "\n")
    last = ""
    for (i = n; i > 0 && last == ""; i--)
      last = one_line(lines[i])
    if (last == "" && match(body, /<skipped [^>]*>/))
      last = attribute(substr(body, RSTART, RLENGTH), "message")
    printf "skip\037%s\037\037%s\n", name, last == "" ? "no reason given" : last
  }
  if (!(name in recorded) && index(output, "[==========] Running "))
    printf "norecord\037%s\n", name
}

function finish_record() {
  if (record != "")
    each_element(without_cdata(doc), "testcase", "gtest")
  doc = ""
}

/^\001record / {
  finish_record()
  record = substr($0, 9)
  recorded[record] = 1
  next
}
{ doc = doc $0 "\n" }

END {
  finish_record()
  if (junit == "" || (getline line <junit) <= 0)
    exit
  doc = line "\n"
  while ((getline line <junit) > 0)
    doc = doc line "\n"
  each_element(doc, "testcase", "ctest")
  printf "run\037%d\037%d\n", tests, cases
  printf "avx2\037%d\037%d\n", avx2_ran, avx2_skipped
}
