// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_PAINTERRENDERERTRANSFORM_H
#define TINYSVG_PAINTERRENDERERTRANSFORM_H

#include <QTransform>
#include <QVector>
#include <QXmlStreamAttributes>

class QDomElement;

/*!
    An animateTransform that Qt's SVG Tiny renderer plays itself, as a
    PainterFrame applies it: its keyframes read as the renderer reads them,
    and the matrix the renderer computes when a frame's still text gives it
    a number of cycles (RendererStill).
    \code
        <animateTransform type="rotate" values="0 12 12;360 12 12" dur="1s" repeatCount="indefinite"/>
        at 250 ms:  0.25 cycles, translate(12, 12) rotate(90) translate(-12, -12)
    \endcode
*/
class PainterRendererTransform
{
public:
    //! The animation \a element; false when it is outside what is drawn directly.
    bool read(const QDomElement &element);
    /*!
        Takes the matrix at document time \a time; false when the still text
        would leave the animation to the renderer's clock.
    */
    bool setTime(int time);
    //! Whether the animation applies at the time set last.
    bool applies() const { return m_applies; }
    //! Whether it adds to the element's transform, rather than replacing it.
    bool adds() const { return m_adds; }
    //! The animation's matrix at the time set last.
    const QTransform &matrix() const { return m_matrix; }

private:
    enum class Type : quint8 { Translate, Scale, Rotate, SkewX, SkewY };
    Type m_type = Type::Translate;
    bool m_adds = false;
    bool m_applies = false;
    QVector<double> m_arguments; //!< three per keyframe, as the renderer pads them
    QXmlStreamAttributes m_timing;
    QTransform m_matrix;
};

#endif // TINYSVG_PAINTERRENDERERTRANSFORM_H
