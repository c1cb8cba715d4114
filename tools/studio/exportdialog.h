#ifndef TINYSVG_STUDIO_EXPORTDIALOG_H
#define TINYSVG_STUDIO_EXPORTDIALOG_H

#include "common/frameexport.h"

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
class TinySvgItem;

/*!
    Asks where and how to export frames: a folder, how many frames, at which
    rate (or spread over the whole playback), PNG files and/or a contact
    sheet. The files are named after the shape: spin-0000.png ...,
    spin-sheet.png, as tinysvg-render would write them.
*/
class ExportDialog : public QDialog
{
    Q_OBJECT
public:
    ExportDialog(const QString &shapeName, QWidget *parent = nullptr);

    //! The export the dialog describes, for \a item's playback.
    FrameExport request(const TinySvgItem &item) const;

private:
    QString m_shapeName;
    QLineEdit *m_folder;
    QSpinBox *m_frameCount;
    QDoubleSpinBox *m_fps;
    QCheckBox *m_pngFrames;
    QCheckBox *m_contactSheet;
};

#endif // TINYSVG_STUDIO_EXPORTDIALOG_H
