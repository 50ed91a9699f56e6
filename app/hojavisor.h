// The viewer's command behind the key h: the study sheet of the screen.
#pragma once

// Asks for the name with the save dialog, writes the sheet of what is on screen (selection,
// area, points, minimums), announces it in the status line and opens it.
void guardahoja();
