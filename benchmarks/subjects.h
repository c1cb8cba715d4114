#ifndef TINYSVG_BENCHMARKS_SUBJECTS_H
#define TINYSVG_BENCHMARKS_SUBJECTS_H

#include <QString>
#include <QVector>

/*!
    What the benchmarks measure: SVG texts with a name that becomes the last
    part of a benchmark name ("shapes/star.svg", "corpus/w3c/animate-elem-02-t.svg",
    "siblings/1000").
*/
struct Subject
{
    QString name;
    QString text;
    QString path; //!< the file it was read from; empty for generated and built-in texts
};

namespace Subjects {

//! The sample shapes (examples/shapes/*.svg), sorted by name; empty when there are none.
QVector<Subject> sampleShapes();

//! Every .svg file under the corpus folder, sorted by path; empty when the folder
//! is absent. The renderer's crash reproducers (qtsvg-fuzz) are left out unless
//! \a includeFuzz is set: they are hostile input, not shapes worth timing.
QVector<Subject> corpusFiles(bool includeFuzz);

//! A small built-in shape, for the cases that need one when no sample shape exists.
Subject fallbackShape();

// Generated documents, all on a 100 x 100 view box, so that the drawn area
// stays the same while the structure grows.

//! \a n rectangles side by side, each with an animate on its x.
QString animatedSiblings(int n);
//! \a n groups nested inside each other, each with an animate on its stroke-width,
//! and one rectangle in the innermost group.
QString animatedChain(int n);
//! \a n static rectangles and \a animated further rectangles with an animate each.
QString staticWithAnimations(int n, int animated);
//! \a n rectangles with a fill; when \a animated, every tenth one also has an animate.
QString fills(int n, bool animated);
//! \a n static rectangles and two adjustable points that a line, a polygon and an
//! animate refer to.
QString draggable(int n);

} // namespace Subjects

#endif // TINYSVG_BENCHMARKS_SUBJECTS_H
