#ifndef TINYSVG_RENDER_RENDEROPTIONS_H
#define TINYSVG_RENDER_RENDEROPTIONS_H

#include "outputsize.h"

#include "common/playbackplan.h"
#include "common/shapesettings.h"
#include "common/toolerror.h"

#include <tinysvg/timingmodel.h>

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

/*!
    The command line of tinysvg-render, checked: every value parsed, the
    combinations that make sense, at least one output. Which times to draw may
    still depend on the shape (the default spreads frames over its playback),
    so they are kept as asked and resolved by RenderJob.
*/
struct RenderOptions
{
    QString input;
    ShapeSettings settings;
    TimingModel timing = TimingModel::Default; // --timing

    TimeList times;            // --time, item clock in ms
    TimeList documentTimes;    // --document-time, document clock in ms
    std::optional<int> frameCount; // --frames
    std::optional<double> fps;     // --fps

    QString framePattern;    // -o; "-" also when no output is named and standard output is no terminal
    QString sheetFile;       // --sheet
    int sheetColumns = 0;    // --columns
    QString sheetTitle;      // --title; empty for the file name
    QString frameSvgPattern; // --frame-svg
    QString exportFile;      // --export
    OutputSize size;         // --size, -w, -h, --zoom
    std::optional<QColor> background; // unset: as the image format allows (FrameExport)

    //! What the options were taken to mean where that differs from their text
    //! (a rounded outline width), one line each for standard error.
    QStringList notes;

    bool helpRequested = false;
    bool versionRequested = false;

    //! Parses \a arguments (including the program name).
    static RenderOptions parse(const QStringList &arguments, ToolError &error);
    //! The --help text, exit statuses included.
    static QString helpText();
};

#endif // TINYSVG_RENDER_RENDEROPTIONS_H
