#pragma once
// The starter's only window: a background with an emblem for each program of the suite,
// a column of buttons beside it, and an explanation of the program under the pointer or
// in focus. Every start goes through the shell's "Open"; nothing is read or written.
#include "forms/Form.h"

#include <QList>

namespace talvek::starter {

class erste : public forms::Form {
    Q_OBJECT
public:
    erste();

    // The three outer sizes the window's own commands give it, in twips.
    static constexpr QSize kNarrow{7455, 7545};
    static constexpr QSize kWide{10575, 7545};
    static constexpr QSize kWider{10650, 7545};
    // Sets the outer size (border included) in twips.
    void setOuterSize(QSize twipsSize);
    QSize outerSize() const;

    // The web address of the maker's site ([Program] MakerHomepage; empty by default).
    QString makerHomepage() const { return m_home; }

    forms::PictureBox *Picture2, *Picture1;
    forms::Label *Label13, *Label23, *Label14, *Label15, *Label16, *Label17, *Label18, *Label19,
        *Label20, *Label21, *Label22, *Label2, *Label1, *Label12;
    forms::Image *Image1, *Image2, *Image3, *Image4, *Image5, *Image6, *Image7, *Image8;
    forms::Label *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9, *Label10, *Label11;
    forms::Frame *Frame1;
    forms::CommandButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command6,
        *Command7, *Command8;

    QList<forms::CommandButton *> buttons() const;
    QList<forms::Image *> emblems() const;
    QList<forms::Label *> captionLabels() const; // Label14 to Label22

protected:
    void load() override;
    void keyDown(forms::KeyArgs &k) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    // The background picture with its hover areas, caption labels and emblems.
    void makePicture();
    // The column of buttons right of the picture and the narrowing button.
    void makeButtonColumn();
    // Every button, emblem and caption label starts its program or page.
    void wireLaunches();
    // Closing, widening, narrowing, minimising and dragging.
    void wireWindowCommands();
    // The explanations and emblems shown on hover and focus.
    void wireExplanations();
    void start(const QString &target);
    void highlight(forms::CommandButton *b, forms::Image *emblem, bool byPointer);
    void allFacesWhite();
    void hideAllEmblems();
    QString m_home;
};

} // namespace talvek::starter
