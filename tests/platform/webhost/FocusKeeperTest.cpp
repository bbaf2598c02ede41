#include "platform/webhost/FocusKeeper.h"

#include "tests/support/ui/EventWait.h"

#include <vector>

#include <QFocusEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A widget that takes the input, as the engine's widget inside a web view does, noting why it
// got the focus each time.
class InputWidget : public QWidget {
public:
    explicit InputWidget(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
    std::vector<Qt::FocusReason> reasons;

protected:
    void focusInEvent(QFocusEvent* event) override {
        reasons.push_back(event->reason());
        QWidget::focusInEvent(event);
    }
};

// A window with a line before a view that holds the engine's old and new input widgets.
class FocusKeeperTest : public ::testing::Test {
protected:
    FocusKeeperTest() {
        auto* layout = new QVBoxLayout(&window_);
        layout->addWidget(line_);
        layout->addWidget(view_);
        auto* inside = new QVBoxLayout(view_);
        inside->addWidget(old_);
        inside->addWidget(new_);
        window_.show();
        window_.activateWindow();
    }

    QWidget window_;
    QLineEdit* line_ = new QLineEdit(&window_);
    QWidget* view_ = new QWidget(&window_);
    InputWidget* old_ = new InputWidget(view_);
    InputWidget* new_ = new InputWidget(view_);
    platform::webhost::FocusKeeper keeper_{*view_};
};

TEST_F(FocusKeeperTest, TheNewWidgetTakesTheFocusOfAHiddenOneAsPlainFocus) {
    ASSERT_TRUE(ProcessEventsUntil([&] { return window_.isActiveWindow(); }));
    old_->setFocus();
    ASSERT_TRUE(ProcessEventsUntil([&] { return old_->hasFocus(); }));

    // Qt moves the focus of a hidden widget on as a Tab key would.
    old_->hide();
    ASSERT_TRUE(new_->hasFocus());
    ASSERT_FALSE(new_->reasons.empty());
    EXPECT_EQ(new_->reasons.back(), Qt::OtherFocusReason);

    // A Tab from outside the view still enters it as one.
    line_->setFocus();
    ASSERT_TRUE(line_->hasFocus());
    new_->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(new_->reasons.back(), Qt::TabFocusReason);
}

} // namespace
