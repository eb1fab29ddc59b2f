// FakeReader.h: a tag reader that stands in for VeskQRV in a test build of
// VeskLocalize. Its documents read no file: they hand out the root tag the
// test gave them, and fail the steps the test asks to fail.

#ifndef VESK_TESTS_FAKE_READER_H_
#define VESK_TESTS_FAKE_READER_H_

#include "VeskQRV.h"

// What the documents created from now on do.
struct FakeReaderScript {
  bool create = true;             // VeskQRVCreateInstance hands one out
  int prepare = 1;                // Prepare's result
  int load = 1;                   // LoadFile's result
  CVeskQRVTag1* root = nullptr;   // GetRootTag's tag; none when null
};

// Replaces the script. The root tag is borrowed: the test keeps it alive
// while documents may hand it out.
VESKQRV_API void FakeReaderSetScript(const FakeReaderScript& script);

// The number of fake documents not yet destroyed.
VESKQRV_API int FakeReaderLiveDocuments();

#endif  // VESK_TESTS_FAKE_READER_H_
