#include "exportdialog.h"

#include "common/playbackplan.h"

#include <tinysvg/tinysvgitem.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

ExportDialog::ExportDialog(const QString &shapeName, QWidget *parent)
    : QDialog(parent)
    , m_shapeName(shapeName)
    , m_folder(new QLineEdit(QDir::current().filePath(QStringLiteral("frames")), this))
    , m_frameCount(new QSpinBox(this))
    , m_fps(new QDoubleSpinBox(this))
    , m_pngFrames(new QCheckBox(tr("PNG file per frame"), this))
    , m_contactSheet(new QCheckBox(tr("Contact sheet"), this))
{
    setWindowTitle(tr("Export frames"));
    m_folder->setObjectName(QStringLiteral("folder"));
    m_frameCount->setObjectName(QStringLiteral("frameCount"));
    m_frameCount->setRange(1, 10000);
    m_frameCount->setValue(12);
    m_fps->setObjectName(QStringLiteral("fps"));
    m_fps->setRange(0, 240);
    m_fps->setSpecialValueText(tr("spread over the playback"));
    m_pngFrames->setObjectName(QStringLiteral("pngFrames"));
    m_pngFrames->setChecked(true);
    m_contactSheet->setObjectName(QStringLiteral("contactSheet"));
    m_contactSheet->setChecked(true);

    auto *browse = new QPushButton(tr("Browse..."), this);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, tr("Export to"), m_folder->text());
        if (!folder.isEmpty())
            m_folder->setText(folder);
    });
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder);
    folderRow->addWidget(browse);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *form = new QFormLayout(this);
    form->addRow(tr("Folder"), folderRow);
    form->addRow(tr("Frames"), m_frameCount);
    form->addRow(tr("Frames per second"), m_fps);
    form->addRow(QString(), m_pngFrames);
    form->addRow(QString(), m_contactSheet);
    form->addRow(buttons);
}

FrameExport ExportDialog::request(const TinySvgItem &item) const
{
    FrameExport frames;
    const int count = m_frameCount->value();
    frames.times = m_fps->value() > 0 ? PlaybackPlan::atRate(count, m_fps->value())
                                      : PlaybackPlan::spread(item.playbackEndTime(), count);
    const QDir folder(m_folder->text());
    if (m_pngFrames->isChecked())
        frames.framePattern = folder.filePath(m_shapeName + QStringLiteral("-{n}.png"));
    if (m_contactSheet->isChecked())
        frames.sheetFile = folder.filePath(m_shapeName + QStringLiteral("-sheet.png"));
    frames.sheetTitle = m_shapeName;
    return frames;
}
