// The button bar's commands, the threshold counters and switches, and the web link: the last
// two steps of a left release, and the image commands the keys share with the bar.
#pragma once

// A release on the button bar while no rubber band is anchored or dragged: the button under
// (xm, ym) runs its command; in marking mode only the point-marking button answers.
void sueltabotonera();
// A release on the web link while no rubber band is anchored or dragged opens the product's
// web address with the user's default application.
void sueltaenlace();

void guardapantalla();  // the whole screen as an image
void guardamodelo();    // the model view only
