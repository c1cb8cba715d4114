#ifndef TINYSVG_TOOLS_FRAMEPATTERN_H
#define TINYSVG_TOOLS_FRAMEPATTERN_H

#include <QString>

#include <vector>

/*!
    File names of a sequence of frames from one pattern: "{n}" stands for the
    frame's index from 0, zero-padded to four digits, and "{t}" for its item
    time in milliseconds. "frames/spin-{n}.png" gives frames/spin-0000.png, ...
*/
namespace FramePattern {

//! The pattern tells frames apart (it holds "{n}" or "{t}").
bool isSequence(const QString &pattern);
QString fileName(const QString &pattern, int index, int itemTime);
//! The first file name that two of \a times would both write, or empty when
//! every frame gets a name of its own (a pattern with only "{t}" and a time
//! given twice).
QString repeatedName(const QString &pattern, const std::vector<int> &times);

} // namespace FramePattern

#endif // TINYSVG_TOOLS_FRAMEPATTERN_H
