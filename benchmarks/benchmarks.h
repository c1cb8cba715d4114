#ifndef TINYSVG_BENCHMARKS_BENCHMARKS_H
#define TINYSVG_BENCHMARKS_BENCHMARKS_H

#include "subjects.h"

#include <QString>
#include <QVector>

#include <functional>

/*!
    Registration of the cases. Every benchmark is named
    "case/variant/subject": the variants of one case and subject are measured
    in the same run, and one variant of each case is its baseline
    (benchmarks/report pairs them):

    \table
    \header \li case          \li measured              \li baseline
    \row    \li frame         \li tinysvg               \li floor
    \row    \li still         \li tinysvg               \li draw
    \row    \li load          \li item                  \li floor
    \row    \li growth_frame  \li tinysvg               \li floor
    \row    \li growth_load   \li item                  \li floor
    \row    \li edit_fill     \li setter                \li frame
    \row    \li edit_drag     \li setter, step          \li frame
    \row    \li memory        \li item                  \li floor
    \row    \li scene         \li default, browser      \li nocache
    \endtable

    A subject whose last part is a number is a point of a growth series.
*/
namespace Benchmarks {

//! The sizes of the growth series.
const QVector<int> &growthSizes();

//! Makes the text of a subject; called once, when the first of its benchmarks runs.
using TextFactory = std::function<QString()>;

//! Registers "<caseName>/tinysvg/<subject>" and its floor "<caseName>/floor/<subject>".
void addFramePair(const QString &caseName, const QString &subject, const TextFactory &text);
//! Registers "<caseName>/item/<subject>" and its floor "<caseName>/floor/<subject>".
void addLoadPair(const QString &caseName, const QString &subject, const TextFactory &text);

//! Frame and load over \a subjects (shapes and corpus files that passed the probe).
void registerFrameCases(const QVector<Subject> &subjects);
void registerLoadCases(const QVector<Subject> &subjects);
//! Frame and load over the generated growth documents.
void registerGrowthCases();
//! Frames of clipped icons: uncut, with their clips composed, and the floor.
void registerClipCases();
//! Frames of masked icons and of a group at an opacity, against the same frames without.
void registerMaskCases();
//! Frames with filter effects in the browser model, against the same frames unfiltered.
void registerFilterCases();
//! Fill colour and point drags on generated documents and on the \a shapes.
void registerEditCases(const QVector<Subject> &shapes);
//! Whole scenes of 10, 100 and 1000 animated items, a mix taken from \a subjects
//! by name, at icon size and at 256 px, against QGraphicsSvgItems without a cache.
void registerSceneCases(const QVector<Subject> &subjects);
//! Peak memory of 1, 10, 100 and 1000 items of \a shape, and of the \a mixed shapes
//! placed in turn, each count in a process of its own.
void registerMemoryCases(const Subject &shape, const QString &shapePath, const QVector<Subject> &mixed);

//! The child process of the memory case; prints one line of counters.
int runMemoryChild(const QString &kind, int count, const QString &shapePath);

//! Runs \a subjects through everything the frame and load cases do, in a child
//! process, and returns those that neither crash, hang nor are rejected.
QVector<Subject> probe(const QVector<Subject> &subjects, const QString &executable);
//! The child process of the probe: reads subject paths (one per line) on standard input.
int runProbeChild();

} // namespace Benchmarks

#endif // TINYSVG_BENCHMARKS_BENCHMARKS_H
