function OpenIn(NewLocation) { document.location = NewLocation; return false; }
