#pragma once
// The chapter index's part of the book benchmark.
#include <string>

namespace pagora::bench {

// Times the chapter index of a code page 936 book and of a UTF-8 book (paths
// in UTF-8), each as the reader builds it (the file read afresh, converted when
// UTF-8, searched), beside an iconv pass over the same file measured in the
// same run, and checks that the fast search finds exactly the matches of a
// plain regex_search loop. Prints one block of figures per book.
void benchChapterIndex(const std::string& gbkPath, const std::string& utf8Path);

}  // namespace pagora::bench
