"""A GTK window whose text gspell checks inline through the broker, with orth ordered first.
    gspell_window.py SCREENSHOT.png
"zorblax" is in the user's orth dictionary (so only orth accepts it); "sentense" is misspelled.
Prints one "ok: ..." or "FAILED: ..." line a check and saves a picture of the screen with the
context menu of the misspelled word open at its suggestions."""
import sys
import time

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
gi.require_version("Gspell", "1")
from gi.repository import GLib, Gdk, Gspell, Gtk  # noqa: E402

screenshot = sys.argv[1]
TEXT = ("Every program that checks through the broker can use\n"
        "this engine. The user's own word zorblax is accepted,\n"
        "and here is a sentense with one misspelled word.\n")
failures = 0
WIDTH, HEIGHT = 720, 440  # the screen's size: no window manager places the window


def expect(ok, what):
    global failures
    print(("ok: " if ok else "FAILED: ") + what, flush=True)
    failures += 0 if ok else 1


language = Gspell.Language.lookup("en_US")
expect(language is not None, "gspell offers en_US")
codes = [lang.get_code() for lang in Gspell.Language.get_available()]
expect("nn_NO" in codes or "nn" in codes, "gspell's language list holds a language only orth has here (nn)")
checker = Gspell.Checker.new(language)
expect(not checker.check_word("sentense", -1), "the checker reports sentense")
expect(checker.check_word("zorblax", -1), "the checker takes zorblax from the user's orth dictionary")
expect("sentence" in checker.get_suggestions("sentense", -1)[:3], "the checker suggests sentence")

window = Gtk.Window(title="orth in gspell")
window.set_default_size(WIDTH, HEIGHT)
box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, spacing=6, margin=10)
bar = Gtk.Box(spacing=8)
bar.pack_start(Gtk.Label(label="Language:"), False, False, 0)
chooser = Gspell.LanguageChooserButton.new(language)
bar.pack_start(chooser, False, False, 0)
box.pack_start(bar, False, False, 0)
view = Gtk.TextView(wrap_mode=Gtk.WrapMode.WORD, left_margin=8, top_margin=8)
css = Gtk.CssProvider()
css.load_from_data(b"textview { font: 13pt 'DejaVu Sans'; }")
Gtk.StyleContext.add_provider_for_screen(Gdk.Screen.get_default(), css, Gtk.STYLE_PROVIDER_PRIORITY_APPLICATION)
text_buffer = view.get_buffer()
text_buffer.set_text(TEXT)
Gspell.TextBuffer.get_from_gtk_text_buffer(text_buffer).set_spell_checker(checker)
Gspell.TextView.get_from_gtk_text_view(view).set_inline_spell_checking(True)
frame = Gtk.Frame()
frame.add(view)
box.pack_start(frame, True, True, 0)
window.add(box)
window.show_all()


def word_rect(word):
    """The word's box in window coordinates."""
    start = text_buffer.get_start_iter().forward_search(word, 0, None)[0]
    rect = view.get_iter_location(start)
    end = start.copy()
    end.forward_chars(len(word))
    right = view.get_iter_location(end)
    x, y = view.buffer_to_window_coords(Gtk.TextWindowType.TEXT, rect.x, rect.y)
    x, y = view.translate_coordinates(window, x, y)
    return start, x, y, right.x - rect.x, rect.height


def red_pixels(pixbuf, x, y, w, h):
    data = pixbuf.get_pixels()
    stride, channels = pixbuf.get_rowstride(), pixbuf.get_n_channels()
    count = 0
    for row in range(max(y, 0), min(y + h + 3, pixbuf.get_height())):
        for col in range(max(x, 0), min(x + w, pixbuf.get_width())):
            i = row * stride + col * channels
            r, g, b = data[i], data[i + 1], data[i + 2]
            count += r > 170 and g < 110 and b < 110
    return count


def when(ready, then, seconds=15):
    """Runs then() once ready() holds, or after the given time (when the checks that follow
    fail): a loaded machine may take long over a step, and a fixed pause would make a flaky test."""
    deadline = time.monotonic() + seconds

    def poll():
        if ready() or time.monotonic() > deadline:
            then()
            return False
        return True

    GLib.timeout_add(100, poll)


def underline_tags():
    tags = []
    text_buffer.get_tag_table().foreach(lambda tag: tags.append(tag))
    return [t for t in tags if t.props.underline_set or t.props.underline_rgba_set]


def screen_of_window():
    gdk_window = window.get_window()
    return Gdk.pixbuf_get_from_window(gdk_window, 0, 0, gdk_window.get_width(), gdk_window.get_height())


def underlined_on_screen():
    tags = underline_tags()
    start, x, y, w, h = word_rect("sentense")
    return len(tags) == 1 and start.has_tag(tags[0]) and red_pixels(screen_of_window(), x, y, w, h) > 0


def check_marks():
    underline = underline_tags()
    expect(len(underline) == 1, "gspell marks misspellings with an underline tag")
    pixbuf = screen_of_window()
    for word, marked in (("sentense", True), ("zorblax", False), ("misspelled", False), ("program", False)):
        start, x, y, w, h = word_rect(word)
        tagged = bool(underline) and start.has_tag(underline[0])
        expect(tagged == marked, f"{word} is {'marked' if marked else 'not marked'} in the buffer")
        red = red_pixels(pixbuf, x, y, w, h)
        expect((red > 0) == marked, f"{word} is {'underlined' if marked else 'not underlined'} on screen ({red} red)")
    # The context menu a user opens on the word (here from the keyboard, at the cursor).
    inside = text_buffer.get_start_iter().forward_search("sentense", 0, None)[0]
    inside.forward_chars(3)
    text_buffer.place_cursor(inside)
    view.grab_focus()
    view.emit("popup-menu")
    when(lambda: suggestions_item() is not None, open_suggestions)


def suggestions_item():
    menus = [w.get_child() for w in Gtk.Window.list_toplevels()
             if w is not window and w.get_visible() and isinstance(w.get_child(), Gtk.Menu)]
    items = [item for menu in menus for item in menu.get_children()
             if item.get_submenu() is not None and "Spelling" in (item.get_label() or "")]
    return items[0] if len(items) == 1 else None


def open_suggestions():
    item = suggestions_item()
    expect(item is not None, "the context menu has gspell's suggestions item")
    if not item:
        return save()
    item.get_parent().select_item(item)
    submenu = item.get_submenu()
    suggestions = [i.get_label() for i in submenu.get_children() if i.get_label()]
    expect(suggestions[:1] == ["<b>sentence</b>"], f"the menu offers sentence first ({suggestions[:3]})")
    when(lambda: submenu.get_mapped(), lambda: GLib.timeout_add(300, save))


def save():
    root = Gdk.get_default_root_window()
    Gdk.pixbuf_get_from_window(root, 0, 0, WIDTH, HEIGHT).savev(screenshot, "png", [], [])
    Gtk.main_quit()
    return False


# gspell checks the visible text when the main loop is idle; a watchdog ends a run that hangs.
when(underlined_on_screen, check_marks)
GLib.timeout_add_seconds(60, lambda: (expect(False, "the window finished in time"), Gtk.main_quit()))
Gtk.main()
sys.exit(1 if failures else 0)
