// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_DOCUMENTFRAMES_H
#define TINYSVG_DOCUMENTFRAMES_H

#include "dom/domwriter.h"

#include <QByteArray>
#include <QDomDocument>

class SvgDocument;

/*!
    The frames of one document as its timing model composes them: the text
    of the static frame at a document time, with the animated values and
    the adjustable points' coordinates written in. The document does not
    change; a frame depends only on the document's state and its time,
    whatever was composed before.

    Frames are written into a copy of the document's DOM, taken again
    whenever the document's source changed (SvgDocument::revision()), and serialised in the source's
    attribute order:
    \code
        frames = FrameModel::of(document).frames();
        frames->text(document, 0);      copy taken, prepared, frame 0 written
        frames->text(document, 500);    frame 500 written into the same copy
        (an edit of the document)
        frames->text(document, 500);    copy taken again
    \endcode
    Each timing model composes in a subclass of its own (FrameModel::frames()).
*/
class DocumentFrames
{
public:
    virtual ~DocumentFrames();

    //! The text of the static frame of \a document at document time \a t.
    QByteArray text(const SvgDocument &document, int t);

protected:
    DocumentFrames() = default;
    DocumentFrames(const DocumentFrames &) = delete;
    DocumentFrames &operator=(const DocumentFrames &) = delete;

    /*!
        Prepares \a dom, a fresh copy of the working DOM of \a document, for
        the frames; true when the copy no longer reads as the source then.
    */
    virtual bool prepare(const SvgDocument &document, QDomDocument &dom) = 0;
    //! Writes the frame at \a t into \a dom; true when anything was written.
    virtual bool compose(const SvgDocument &document, QDomDocument &dom, int t) = 0;

private:
    QDomDocument m_dom; //!< the copy that frames are written into
    quint64 m_revision = 0; //!< the revision of the document's source that m_dom copies (0: none)
    DomWriter::AttributeOrder m_order; //!< the attribute order of that source
    bool m_changed = false; //!< m_dom no longer reads as that source
};

#endif // TINYSVG_DOCUMENTFRAMES_H
