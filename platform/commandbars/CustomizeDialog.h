#pragma once
// The customisation dialog of the quick access toolbar: the commands the host offers (by category)
// at the left, the toolbar's controls at the right; "Ekle >>" and "<< Kaldır" move commands between
// them, "Sıfırla" brings back the toolbar's first controls, "Tamam" applies the right-hand list.

#include <QDialog>

class QComboBox;
class QListWidget;
class QPushButton;

namespace commandbars {

class CommandBars;
class Control;

class CustomizeDialog : public QDialog {
    Q_OBJECT
public:
    CustomizeDialog(CommandBars* bars, QWidget* parent);

    QComboBox* categories() const { return categories_; }
    QListWidget* commandList() const { return commands_; }
    QListWidget* toolbarList() const { return toolbar_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }
    QPushButton* resetButton() const { return reset_; }
    QPushButton* okButton() const { return ok_; }

    // Shows the offered commands and the toolbar's controls afresh.
    void reload();

protected:
    void accept() override;

private:
    void fillCommands();
    void addSelected();
    void removeSelected();
    void resetToolbar();

    CommandBars* bars_;
    QComboBox* categories_;
    QListWidget* commands_;
    QListWidget* toolbar_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* reset_;
    QPushButton* ok_;
};

} // namespace commandbars
