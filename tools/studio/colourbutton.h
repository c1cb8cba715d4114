#ifndef TINYSVG_STUDIO_COLOURBUTTON_H
#define TINYSVG_STUDIO_COLOURBUTTON_H

#include <QColor>
#include <QPushButton>

class QColorDialog;

/*!
    A button that shows a colour swatch and, when clicked, a colour dialog.
    The dialog is opened without blocking (QDialog::open), as a child of the
    button, so that it can also be driven programmatically.
*/
class ColourButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ColourButton(const QString &text, QWidget *parent = nullptr);

    //! Invalid until a colour is chosen or set.
    QColor color() const { return m_color; }
    //! Shows \a color without emitting colorChosen().
    void setColor(const QColor &color);

    //! The dialog while it is open; null otherwise.
    QColorDialog *dialog() const;

signals:
    //! The user chose a colour in the dialog.
    void colorChosen(const QColor &color);

private:
    void openDialog();
    void updateSwatch();

    QColor m_color;
    QColorDialog *m_dialog = nullptr;
};

#endif // TINYSVG_STUDIO_COLOURBUTTON_H
