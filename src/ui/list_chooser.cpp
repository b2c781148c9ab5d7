/*
 * Runs a framed, scrolling list until an item is chosen or the list is cancelled. Run draws the
 * frame once, then loops: print the rows, announce and underline the current item, wait for input,
 * let Act move the cursor. Two numbers hold the state: cursor_ is the row inside the window, from
 * 1, and offset_ the items scrolled off above it, so the current item is their sum. The result
 * goes back as a ListChoice, with shell.ReturnToMenu telling a cancel from a choice.
 */
#include "ui/list_chooser.h"

#include <algorithm>

#include "mouse/mouse.h"
#include "platform/text/basic_format.h"
#include "program/program.h"
#include "ui/windows.h"

namespace dxv {

namespace {

constexpr int kRowColour = 7;
constexpr int kOutlineColour = 5;
constexpr int kCursorColour = 6;
// Sets the scrolling speed while the pointer rests on an edge row: at most about 15 items a
// second.
constexpr double kScrollPause = 1.0 / 15.0;
constexpr double kClickPause = 1.0 / 3.0;

// One running chooser: where it sits, what it shows and where its cursor is.
class ListChooser {
public:
    // Items count from 1, so the last usable index is items.size() - 1 and count is cut to that.
    // visible_ is worked out from windowRows_ and count_, so those two must stay declared before
    // it. A text row is 16 dots high and a column 8 wide: with top 5, baseY_ is 64 and the first
    // row covers dots 64 to 79.
    ListChooser(Program& program, int col, int top, int bottom, const MenuList& items, int count,
                int shadowColour, int bodyColour)
        : program_(program), machine_(program.machine), col_(col), top_(top), bottom_(bottom),
          windowRows_(bottom - top + 1), items_(items),
          count_(std::clamp(count, 0, static_cast<int>(items.size()) - 1)),
          visible_(std::min(windowRows_, count_)), baseY_((top - 1) * 16), pointerX_(col * 8 + 8),
          shadowColour_(shadowColour), bodyColour_(bodyColour), mouse_(MousePresent(program) != 0) {
    }

    ListChoice Run() {
        program_.shell.ReturnToMenu = 0;
        DrawFrame();
        if (mouse_) {
            // Both horizontal limits are pointerX_, so the pointer can only move up and down, from
            // the first row to the last.
            program_.Trap([&] {
                SetPointerRange(program_, baseY_, pointerX_, (bottom_ - 1) * 16, pointerX_);
            });
            program_.Trap([&] { SetPointerPos(program_, baseY_, pointerX_); });
        }
        for (;;) {
            PrintRows();
            AnnounceCursor();
            DrawCursor(kCursorColour);
            const Poll poll = WaitForSomething();
            if (poll.left || poll.right) {
                ListChoice choice;
                if (poll.left) {
                    choice = Selected();
                }
                // With both buttons down the item is filled in, yet ReturnToMenu is still 1.
                if (poll.right) {
                    program_.shell.ReturnToMenu = 1;
                }
                HidePointerIfAny();
                Delay(program_, kClickPause);
                return choice;
            }
            if (poll.key == keys::kReturn) {
                HidePointerIfAny();
                return Selected();
            }
            if (poll.key == keys::kEscape) {
                HidePointerIfAny();
                program_.shell.ReturnToMenu = 1;
                return Cancelled();
            }
            Act(poll);
            // Act may leave the cursor one step outside a short list. The lower limit is applied
            // last, so an empty list gives row 1, not 0.
            cursor_ = std::max(1, std::min(cursor_, count_));
            // After a key has moved the cursor, the pointer must follow; otherwise the next poll
            // would find it on another row and pull the cursor back.
            if (mouse_ && poll.pointerRow != cursor_) {
                program_.Trap(
                    [&] { SetPointerPos(program_, baseY_ + (cursor_ - 1) * 16, pointerX_); });
            }
        }
    }

private:
    struct Poll {
        std::string key;
        int pointerRow = 0;
        bool left = false;
        bool right = false;
    };

    bool LongerThanWindow() const { return count_ > windowRows_; }
    // With 30 items in 10 rows this is 20, which shows items 21 to 30; it is 0 when everything
    // fits.
    int LastOffset() const { return count_ - visible_; }

    void DrawFrame() {
        GraphicsPlane& graphics = machine_.Graphics();
        // The shadow lies two dots right of and below the body and is painted first, so that only
        // its edge stays visible.
        graphics.BoxFill(col_ * 8 - 7, top_ * 16 - 18, col_ * 8 + 161, bottom_ * 16 + 5,
                         shadowColour_);
        graphics.BoxFill(col_ * 8 - 9, top_ * 16 - 20, col_ * 8 + 159, bottom_ * 16 + 3,
                         bodyColour_);
        graphics.Box(col_ * 8 - 9, top_ * 16 - 20, col_ * 8 + 159, bottom_ * 16 + 3,
                     kOutlineColour);
    }

    void PrintRows() {
        TextPlane& text = machine_.Text();
        text.SetColour(kRowColour);
        for (int k = 1; k <= visible_; ++k) {
            text.Locate(top_ + k - 1, col_);
            // The field has a fixed width, so a short item also wipes out a longer one that stood
            // in the row before a scroll.
            text.Print(FormatUsing(" &                 & ", {ItemAt(offset_ + k)}));
        }
        machine_.NoteActivity();
    }

    // The cursor is a line under the text: the ear hears the item under it when it moves, and
    // not the rows a scroll wrote again.
    void AnnounceCursor() {
        if (offset_ + cursor_ != announced_) {
            announced_ = offset_ + cursor_;
            machine_.Narration().Heard(top_, bottom_);
            machine_.Narration().Say(ItemAt(announced_));
        }
    }

    void DrawCursor(int colour) {
        // This is the first dot line below the row: with baseY_ 64, row 1 gets y 80.
        const int y = baseY_ + cursor_ * 16;
        machine_.Graphics().Line(col_ * 8, y, col_ * 8 + 152, y, colour);
    }

    // Polls the mouse and the keyboard until a key, a button, a pointer on another row or a
    // pointer resting on an edge row of a list that can scroll that way.
    Poll WaitForSomething() {
        Poll poll;
        for (;;) {
            // Without a mouse the row stays equal to the cursor, so only a key can end the wait.
            poll.pointerRow = cursor_;
            if (mouse_) {
                int y = 0;
                int x = 0;
                int left = 0;
                int right = 0;
                program_.Trap([&] { ReadMouse(program_, y, x, left, right); });
                poll.pointerRow = (y - baseY_) / 16 + 1;
                poll.left = left != 0;
                poll.right = right != 0;
                // Returns even though the pointer has not moved, which keeps the list scrolling.
                // The keyboard is not read in such a round, but the buttons are already in poll.
                if (LongerThanWindow() &&
                    ((poll.pointerRow == visible_ && offset_ < LastOffset()) ||
                     (poll.pointerRow == 1 && offset_ > 0))) {
                    Delay(program_, kScrollPause);
                    return poll;
                }
            }
            poll.key = machine_.InKey();
            if (!poll.key.empty() || poll.pointerRow != cursor_ || poll.left || poll.right) {
                return poll;
            }
        }
    }

    void Act(const Poll& poll) {
        if (poll.key == keys::kDown) {
            // Painting the line in the body colour erases it; this must come before cursor_
            // changes, as DrawCursor works from it.
            DrawCursor(bodyColour_);
            ++cursor_;
            if (cursor_ > visible_ && LongerThanWindow()) {
                // At the last item both numbers stay put: with 30 items in 10 rows, offset 20 and
                // cursor 10 remain, without wrapping round.
                offset_ = std::min(offset_ + 1, LastOffset());
                cursor_ = visible_;
            }
        } else if (poll.key == keys::kUp) {
            DrawCursor(bodyColour_);
            --cursor_;
            if (cursor_ < 1 && LongerThanWindow()) {
                cursor_ = 1;
                offset_ = std::max(offset_ - 1, 0);
            }
        } else if (poll.key.empty() && mouse_) {
            DrawCursor(bodyColour_);
            cursor_ = poll.pointerRow;
            if (LongerThanWindow()) {
                if (cursor_ == visible_ && offset_ < LastOffset()) {
                    ++offset_;
                }
                if (cursor_ == 1) {
                    offset_ = std::max(offset_ - 1, 0);
                }
            }
        }
    }

    // Items past the count are never read: a position outside 1 … count is an empty entry.
    std::string ItemAt(int position) const {
        return position >= 1 && position <= count_ ? items_[static_cast<std::size_t>(position)]
                                                   : std::string();
    }

    ListChoice Selected() const {
        const int position = offset_ + cursor_;
        // True for an empty list, where the cursor stands on row 1 with no item. The result is
        // then the empty one, but ReturnToMenu stays 0.
        if (position < 1 || position > count_) {
            return Cancelled();
        }
        return ListChoice{ItemAt(position), position, offset_};
    }

    ListChoice Cancelled() const { return ListChoice{"", 0, offset_}; }

    void HidePointerIfAny() {
        if (mouse_) {
            program_.Trap([&] { HidePointer(program_); });
        }
    }

    Program& program_;
    Machine& machine_;
    const int col_;
    const int top_;
    const int bottom_;
    const int windowRows_;
    const MenuList& items_;
    const int count_;
    const int visible_;
    const int baseY_;
    const int pointerX_;
    const int shadowColour_;
    const int bodyColour_;
    const bool mouse_;
    int cursor_ = 1;
    int offset_ = 0;
    // Starts at the first item, so opening the list says nothing until the cursor reaches another
    // one.
    int announced_ = 1;
};

} // namespace

ListChoice ChooseFromList(Program& program, int col, int top, int bottom, const MenuList& items,
                          int count, int shadowColour, int bodyColour) {
    return ListChooser(program, col, top, bottom, items, count, shadowColour, bodyColour).Run();
}

} // namespace dxv
