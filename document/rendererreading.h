// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_RENDERERREADING_H
#define TINYSVG_RENDERERREADING_H

#include <QChar>
#include <QString>
#include <QTransform>
#include <QVector>

#include <limits>

/*!
    Reads attribute texts the way Qt 5.15's SVG Tiny renderer reads them: its
    number grammar, number lists, clock values and transform lists. The frame
    sanitizer decides with these what the renderer would make of a frame, so
    they follow the renderer, not the SVG grammar: "1e39" reads 0 (not a
    normal float), "1 2 x" reads as far as "1 2".

    Every pointer argument points into NUL-terminated text (QString data is)
    and is advanced past what was read.
*/
namespace RendererReading {

//! One number: sign, digits, fraction, exponent. Never NaN, infinite or above FLT_MAX.
double readNumber(const QChar *&s);
//! Numbers separated by spaces and single commas, as far as they go.
QVector<double> readNumberList(const QChar *&s);
//! \a text as one number; \a ok (may be null) tells whether nothing followed it.
double readWholeNumber(const QString &text, bool *ok);
//! A clock value in ms ("2s", "250ms", "3"); \a ok is false for other text or outside int.
int readClockValue(const QString &text, bool *ok);
//! When the renderer plays one of its own animations (animateTransform, animateColor).
struct AnimationTiming
{
    bool played = false; //!< the renderer takes the timing (else it skips the element)
    int begin = 0; //!< ms
    qint64 interval = 0; //!< begin + dur, the renderer's measure of its animation length
    //! begin + dur x repeatCount; infinite for indefinite repeats and unplayed animations
    double end = std::numeric_limits<double>::infinity();
};
//! The timing of an animation with the texts \a begin, \a dur and \a repeatCount.
AnimationTiming readAnimationTiming(const QString &begin, const QString &dur, const QString &repeatCount);
//! A transform list composed in the renderer's order; reading stops at the first error.
QTransform readTransformList(const QString &text);
//! The largest absolute entry of an affine matrix; infinity when any entry is NaN.
double magnitude(const QTransform &matrix);
/*!
    Whether \a name can stand as an attribute's name in a frame: an XML name
    as Qt's stream reader reads one (prefixes are not checked; the renderer
    takes an undeclared one). Written as a name, any other text ("", " ",
    "1x") makes the frame text malformed and the renderer draws none of it.
*/
bool isAttributeName(const QString &name);

} // namespace RendererReading

#endif // TINYSVG_RENDERERREADING_H
