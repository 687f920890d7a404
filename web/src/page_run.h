// The page's engine call: one floseq run, as "floseq infile" makes it, over
// files of the in-memory file system of the WebAssembly build. The page's
// worker writes the flowsheet to a file, calls pageRun and reads the results
// back from the files it names.
#pragma once

extern "C" {

// Runs floseq on the flowsheet file INPUT (a path in the in-memory file
// system; messages show it under this name) and writes, in the folder DIR
// (which must exist):
//   report.txt    what floseq writes to standard output: the report
//   errors.txt    what it writes to standard error: the messages
//   result.json   the JSON document floseq-json writes for the same run
//   picture.dot   the DOT picture floseq-dot writes for the same run
//   groups.dot    the picture of floseq-dot --groups (a node per group)
//   messages.txt  the messages of errors.txt, in order, each as a line
//                 "LINE LENGTH" (LINE: the input line it concerns, from 1, or
//                 0 for a message about the whole file), then its LENGTH
//                 bytes (its lines joined by line feeds) and a line feed
// All of them come from one engine call. While the run goes on, its
// progress is handed to the page's onProgress (at most ten times a second).
// Returns floseq's exit status: 0, 2 (the input cannot be read), 5 (more
// streams or blocks than floseq accepts) or 6 (not enough memory; the files
// are then as far as they were written).
int pageRun(const char* input, const char* dir);

// The milliseconds the last pageRun spent on what floseq itself does not
// write (the JSON document and the two pictures), for comparing the page's
// engine with the native program.
double pageExtraMs();

}
