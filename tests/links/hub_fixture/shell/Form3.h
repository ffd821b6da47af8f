// The hub as the rule reads it: its control members.
class Form3 {
    forms::CommandButton *TransZu, *uhrdatum; // pressed by other units before
    forms::Label *Label1;                     // a name other windows have too
    QScrollBar *HScroll3;
};
