#ifndef TINYSVG_TOOLS_TOOLMESSAGES_H
#define TINYSVG_TOOLS_TOOLMESSAGES_H

/*!
    Keeps Qt's own diagnostics off a tool's standard error, where they would
    drown the tool's one-line messages:

    \list
    \li Qt's SVG renderer ("qt.svg") complains about every text it loads.
        The library loads the author's text once as a validity check, with
        adjustable-point references (p1.posX) still in it, so a correct shape
        draws a warning at every frame. tinysvg-check reports the renderer's
        messages that concern the drawn frames instead, as the library's
        diagnostics (TinySvgItem::diagnostics()) collect them.
    \li The offscreen platform notes a missing XDG_RUNTIME_DIR, which means
        nothing to a tool that opens no window, and that it cannot pass a
        window's size hints on, which a studio run for a screenshot does not need.
    \endlist

    Other messages pass through to Qt's default handler.
*/
namespace ToolMessages {

void install();

} // namespace ToolMessages

#endif // TINYSVG_TOOLS_TOOLMESSAGES_H
