#include "rendering/renderersession.h"

#include "document/clockvalue.h"

#include <QRectF>

#include <limits>

// Qt's SVG module ships no private headers on this platform, but exports its
// internal document class (symbol version Qt_5_PRIVATE_API in libQt5Svg.so.5,
// Qt_6 in libQt6Svg.so.6). These are the only entry points used, declared
// here by their exported signatures, which are the same in Qt 5.15 and Qt 6.4
// (read with nm -D --defined-only | c++filt on both libraries). The class is
// polymorphic and its first virtual functions are the destructors (in both
// versions the first two vtable slots hold the complete and the deleting
// destructor), so deleting through this declaration runs the real
// destructor. Nothing else of the class is assumed: no size, no member
// offset. A Qt whose exported signatures differ leaves these names undefined
// and the library fails to link (-Wl,--no-undefined) instead of calling
// something else.
class QSvgTinyDocument
{
public:
    virtual ~QSvgTinyDocument();
    static QSvgTinyDocument *load(const QByteArray &contents);
    void setWidth(int length, bool percent);
    void setHeight(int length, bool percent);
    void draw(QPainter *painter, const QRectF &bounds);
    void restartAnimation();
    void setFramesPerSecond(int num);
    void setCurrentFrame(int frame);
    bool animated() const;

private:
    QSvgTinyDocument() = delete;
};

RendererSession::RendererSession() = default;
RendererSession::~RendererSession() = default;
RendererSession::RendererSession(RendererSession &&other) noexcept = default;
RendererSession &RendererSession::operator=(RendererSession &&other) noexcept = default;

RendererSession RendererSession::load(const QByteArray &text)
{
    RendererSession session;
    session.m_document.reset(QSvgTinyDocument::load(text));
    return session;
}

void RendererSession::setSize(const QRectF &rect)
{
    // Whole units, saturating: a view box beyond the int range (or NaN)
    // must not reach an undefined float-to-int conversion.
    m_document->setWidth(ClockValue::toInt(rect.width()), false);
    m_document->setHeight(ClockValue::toInt(rect.height()), false);
}

// Seeks without touching the renderer's private state. After
// restartAnimation() the clock starts now; at 1000 frames per second
// setCurrentFrame(-t) moves its start back by t ms, so the renderer's elapsed
// time reads t. setCurrentFrame divides by the document's own animation
// length, so the clock is moved only when that length is positive; otherwise
// the renderer has nothing that depends on the time.
void RendererSession::seek(int time, int rendererDuration)
{
    m_document->restartAnimation();
    if (rendererDuration <= 0 || !m_document->animated())
        return;
    m_document->setFramesPerSecond(1000);
    // -INT_MIN does not exist; such a time is drawn as the earliest one.
    m_document->setCurrentFrame(time == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -time);
}

void RendererSession::restart()
{
    m_document->restartAnimation();
}

void RendererSession::draw(QPainter *painter, const QRectF &bounds)
{
    m_document->draw(painter, bounds);
}
