# The standard error of a program that tools/lib/gdi-check.sh runs with Wine's gdi, process,
# imagelist and cursor channels traced (WINEDEBUG=...,+pid). The trace lines, each
# "pid:tid:trace:channel:function text" (the pid in four hex digits), are taken out; every
# other byte goes on to standard error as it came, so that what the program wrote reads as it
# would without the trace. A line that a program left unfinished can have a trace line run into
# it: the part before the trace goes on, without a line end. Writes to the file `found`
# (-v found=...) one line for each object deleted while a DC still held it ("delayed for
# <handle> because object in use"):
#   <program> <kind> <handle>
# where program is the image that the process started (NtCreateUserProcess "... pid <pid>"),
# or `program` (-v program=...) for one that no trace named, and kind the object's kind from
# its allocation ("allocated NTGDI_OBJ_BITMAP <handle>"), or "object" when no trace gave it.
# Wine 8's own code does it twice, each time just before it deletes the DC: the release of an
# image list (imagelist channel: "ImageListImpl_Release <list>, refcount 0") and CreateCursor
# (cursor channel). Those deletions, from such a trace line to the next memory DC that the
# thread frees, are Wine's and not counted.

function trace(pid, tid, channel, text,    words, kind, image) {
  split(text, words, " ")
  if (channel == "process" && text ~ /^NtCreateUserProcess L"/ && match(text, /" pid [0-9a-f]+ tid /)) {
    image = substr(text, 1, RSTART - 1)
    sub(/.*\\/, "", image)
    name[substr(text, RSTART + 6, RLENGTH - 11)] = image
  } else if (channel == "gdi" && words[1] == "alloc_gdi_handle" && words[2] == "allocated") {
    kind = tolower(words[3])
    sub(/^ntgdi_obj_/, "", kind)
    kinds[pid, words[4]] = kind
  } else if ((channel == "imagelist" && words[1] == "ImageListImpl_Release" && words[length(words)] == "0") ||
             (channel == "cursor" && words[1] == "CreateCursor")) {
    inside_wine[pid, tid] = 1
  } else if (channel == "gdi" && words[1] == "free_gdi_handle" && words[3] == "NTGDI_OBJ_MEMDC") {
    delete inside_wine[pid, tid]
  } else if (channel == "gdi" && words[1] == "NtGdiDeleteObjectApp" && words[2] == "delayed" &&
             index(text, "because object in use") && !((pid, tid) in inside_wine)) {
    kind = ((pid, words[4]) in kinds) ? kinds[pid, words[4]] : "object"
    print ((pid in name) ? name[pid] : program) " " kind " " words[4] >> found
    fflush(found)
  }
}

{
  line = $0
  if (match(line, /[0-9a-f]+:[0-9a-f]+:trace:[a-z0-9_]+:/)) {
    split(substr(line, RSTART, RLENGTH), head, ":")
    # Wine writes the pid in four digits: more belong to the program's unfinished line.
    if (length(head[1]) > 4) {
      RSTART += length(head[1]) - 4
      head[1] = substr(head[1], length(head[1]) - 3)
    }
    if (RSTART > 1)
      printf "%s", substr(line, 1, RSTART - 1) > "/dev/stderr"
    trace(head[1], head[2], head[4], substr(line, RSTART + length(head[1]) + length(head[2]) + length(head[3]) + length(head[4]) + 4))
  } else {
    print line > "/dev/stderr"
  }
  fflush("/dev/stderr")
}
