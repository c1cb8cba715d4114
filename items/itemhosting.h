// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_ITEMHOSTING_H
#define TINYSVG_ITEMHOSTING_H

#include <tinysvg/tinysvgdiagnostic.h>

class TinySvgItem;
class TinySvgSource;

/*!
    What a TinySvgItem keeps for the conveniences of its hosts: whether it
    repaints itself after each change (autoUpdate) and the verdict of the
    source it was loaded from, when that could not be read or decoded.

    The item's setters call one hook each after they changed something:
    \code
        setFillColor(red)    -> edited(item):   invalidate() and update() when autoUpdate
        setCurrentTime(500)  -> repaint(item):  update() when autoUpdate (paint redraws
                                                what the new time draws)
    \endcode
    With autoUpdate off (the default) both hooks do nothing, so the host
    decides when the item is drawn again.
*/
class ItemHosting
{
public:
    bool autoUpdate() const { return m_autoUpdate; }
    void setAutoUpdate(bool on) { m_autoUpdate = on; }

    //! The document of \a item changed: its cached picture is stale.
    void edited(TinySvgItem &item) const;
    //! The clock or the hover frame's style of \a item changed: the next
    //! paint draws them, the cached picture is not concerned.
    void repaint(TinySvgItem &item) const;

    //! Unreadable or NotText for a source that failed, Loaded otherwise.
    TinySvgLoadVerdict sourceVerdict() const { return m_sourceVerdict; }
    //! Keeps the verdict of \a source (Loaded when it was decoded).
    void setSource(const TinySvgSource &source);
    //! The item loads text given as text: no source failed.
    void clearSource() { m_sourceVerdict = TinySvgLoadVerdict(); }

private:
    bool m_autoUpdate = false;
    TinySvgLoadVerdict m_sourceVerdict;
};

#endif // TINYSVG_ITEMHOSTING_H
