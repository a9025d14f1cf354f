#pragma once
// How well 自动 lists the chapters of books of several kinds.
namespace pagora::bench {

// Makes small books of several kinds (classical 第N回 with couplets, a web
// novel with a contents block, headings written twice, numbered lines,
// "Chapter N", prose lines that look like headings), each knowing its heading
// lines, runs 自动 on each and prints, per kind, the rule chosen, the share
// of listed lines that are headings (precision: a second entry for one
// chapter counts as wrong) and the share of chapters listed (recall).
void reportChapterAccuracy();

}  // namespace pagora::bench
