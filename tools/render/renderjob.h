#ifndef TINYSVG_RENDER_RENDERJOB_H
#define TINYSVG_RENDER_RENDERJOB_H

#include "renderoptions.h"

#include "common/frameexport.h"

#include <QSize>

#include <memory>

class TinySvgItem;

/*!
    One run of tinysvg-render: loads the shape into a TinySvgItem, applies the
    overrides, decides the item times and writes every requested output.
    Frames are painted through the item, exactly as a scene paints it.
*/
class RenderJob
{
public:
    explicit RenderJob(const RenderOptions &options);
    ~RenderJob();

    ToolError run();

private:
    ToolError load();
    ToolError resolveTimes();
    ToolError writeExport() const;
    FrameExport frameExport() const;
    ToolError writeImages();
    ToolError writeFrameSvgs();

    RenderOptions m_options;
    QString m_name;
    std::unique_ptr<TinySvgItem> m_item;
    TimeList m_times;
    QSize m_size; // the frame size the options ask for; empty for the document's own
};

#endif // TINYSVG_RENDER_RENDERJOB_H
