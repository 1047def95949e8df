# shellcheck shell=bash
# The menu File, the file dialogs and the error box. Each is a window of its own.

# Chooses the Nth item of the menu File (1 New, 2 Open, 3 Save as ..., 4 Exit) with a
# click on "File" in the menu bar and one on the item. The arrow keys would skip Open
# while it is disabled, during a run, and land on Exit. Measured: the items' rows are
# 22 pixels high from the menu's top + 10, and the separator before Exit takes 2 more.
e2e_file_item_rows=(10 32 54 78)
e2e_choose_file_item() {
  local menu
  e2e_focus_main
  xdotool mousemove --sync 17 $((e2e_menu_height / 2)) click 1
  e2e_wait_until 10 "the menu File opens" e2e_menu_open
  menu=$(e2e_open_menu)
  xdotool mousemove --sync $(($(e2e_left_of "$menu") + 40)) \
    $(($(e2e_top_of "$menu") + e2e_file_item_rows[$1 - 1])) click 1
}

# The open menu's window starts right below the menu bar.
e2e_open_menu() {
  local w
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    [ "$w" != "$e2e_main_window" ] && [ "$(e2e_top_of "$w")" = "$e2e_menu_height" ] && echo "$w"
  done
  return 0
}
e2e_menu_open() { [ -n "$(e2e_open_menu)" ]; }

# A file dialog: a visible window whose title ends with the program's name after its
# own, such as "Save As — Quondel".
e2e_file_dialog() { e2e_windows_named '?*Quondel'; }
e2e_file_dialog_shown() { [ -n "$(e2e_file_dialog)" ]; }
e2e_no_file_dialog() { [ -z "$(e2e_file_dialog)" ]; }

# The name box's completion list: titled like the main window, it opens below the
# dialog's top TOP while a typed name matches a file.
e2e_completion_list() {
  local w
  for w in $(e2e_windows_named Quondel); do
    [ "$w" != "$e2e_main_window" ] && [ "$(e2e_top_of "$w")" -gt "$1" ] && echo "$w"
  done
  return 0
}
e2e_completion_shown() { [ -n "$(e2e_completion_list "$1")" ]; }
e2e_no_completion() { [ -z "$(e2e_completion_list "$1")" ]; }

# Types NAME into the open file dialog's name box and presses Enter. When NAME is that
# of an existing file, the name box offers it in a list of its own first. Without a
# window manager that list may miss its keyboard grab, and then Enter accepts the
# dialog and leaves the list open over the main window; so the offer is taken with a
# click, as with the mouse, before Enter.
e2e_answer_file_dialog() {
  local name=$1 dialog top list
  e2e_wait_until 10 "a file dialog opens" e2e_file_dialog_shown
  dialog=$(e2e_file_dialog)
  top=$(e2e_top_of "$dialog")
  e2e_focus_window "$dialog"
  e2e_type "$name"
  if [ -e "$(e2e_path work)/$name" ]; then
    e2e_wait_until 10 "the name box offers $name" e2e_completion_shown "$top"
    list=$(e2e_completion_list "$top" | head -n 1)
    xdotool mousemove --sync $(($(e2e_left_of "$list") + $(e2e_width_of "$list") / 2)) \
      $(($(e2e_top_of "$list") + $(e2e_height_of "$list") / 2)) click 1
    e2e_wait_until 10 "a click on the offer closes the list" e2e_no_completion "$top"
    e2e_focus_window "$dialog"
  fi
  e2e_key Return
  e2e_wait_until 10 "the file dialog closes after Enter" e2e_no_file_dialog
}

# Error boxes: visible windows titled "Quondel" other than the main window.
e2e_error_boxes() {
  local w
  for w in $(e2e_windows_named Quondel); do
    [ "$w" != "$e2e_main_window" ] && echo "$w"
  done
  return 0
}
e2e_error_box_shown() { [ -n "$(e2e_error_boxes)" ]; }
e2e_no_error_box() { [ -z "$(e2e_error_boxes)" ]; }

# Closes the error box with Enter, its one button.
e2e_close_error_box_with_enter() {
  local box
  box=$(e2e_error_boxes | head -n 1)
  e2e_focus_window "$box"
  e2e_key Return
  e2e_wait_until 10 "Enter closes the error box" e2e_no_error_box
}
