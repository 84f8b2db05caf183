# Prints a MIDI file's channel messages as the independent reader mido sees them: the time in
# seconds from the start (tempo map applied) and the bytes in hex, one message a line. Each
# further argument is a position in sixteenth notes; its time is printed as "at P SECONDS".
import sys

import mido

midi = mido.MidiFile(sys.argv[1])
time = 0.0
for message in midi:
    time += message.time
    if message.is_meta or message.type == "sysex":
        continue
    print("%.9f %s" % (time, message.hex()))

tempos = []
for track in midi.tracks:
    tick = 0
    for message in track:
        tick += message.time
        if message.type == "set_tempo":
            tempos.append((tick, message.tempo))
tempos.sort(key=lambda t: t[0])
for position in sys.argv[2:]:
    target = int(position) * midi.ticks_per_beat / 4
    seconds, tick, tempo = 0.0, 0, 500000
    for at, new in tempos:
        if at >= target:
            break
        seconds += mido.tick2second(at - tick, midi.ticks_per_beat, tempo)
        tick, tempo = at, new
    seconds += mido.tick2second(target - tick, midi.ticks_per_beat, tempo)
    print("at %s %.9f" % (position, seconds))
