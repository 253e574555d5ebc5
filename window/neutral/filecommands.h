// Browse, Save, Help and About: picking the source and the pieces path through the shared
// dialog opnsav, and the two fixed texts.
#pragma once

class frmmain;

// Click of cmdopen: picks the source into openfile, shows its size in Label8 and proposes
// its bare name in savefile. Each step that fails is skipped without a message.
void browse(frmmain& window);

// Click of cmdsave: picks the pieces path into savefile; the dialog also moves the current
// directory, where the pieces are written, to the chosen folder. Nothing in it can fail.
void save(frmmain& window);

// Click of cmdhelp and of cmdabout: the help text and the about text.
void showhelp();
void showabout();
