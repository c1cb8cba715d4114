#include "colourbutton.h"

#include <QColorDialog>
#include <QPixmap>

ColourButton::ColourButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    connect(this, &QPushButton::clicked, this, &ColourButton::openDialog);
    updateSwatch();
}

void ColourButton::setColor(const QColor &color)
{
    m_color = color;
    updateSwatch();
}

QColorDialog *ColourButton::dialog() const
{
    return m_dialog && m_dialog->isVisible() ? m_dialog : nullptr;
}

void ColourButton::openDialog()
{
    if (!m_dialog) {
        m_dialog = new QColorDialog(this);
        m_dialog->setWindowTitle(text());
        connect(m_dialog, &QColorDialog::colorSelected, this, [this](const QColor &chosen) {
            setColor(chosen);
            emit colorChosen(chosen);
        });
    }
    m_dialog->setCurrentColor(m_color.isValid() ? m_color : QColor(Qt::black));
    m_dialog->open();
}

void ColourButton::updateSwatch()
{
    QPixmap swatch(16, 16);
    swatch.fill(m_color.isValid() ? m_color : QColor(Qt::transparent));
    setIcon(QIcon(swatch));
}
