#!/usr/bin/python3
"""the-road.py <build folder> <source folder> <output folder>: two people, two instances of the real
app, one backend, driven through the accessibility tree; a picture of both windows per step in the
output folder. Controls are found by the labels and roles assistive technology reads (Qt 6.4's
AT-SPI bridge serves no identifiers); the labels are taken from the app's own English strings by
their keys. Each person's desktop runs its own notification daemon, whose notifications the person
taps."""

import json
import os
import re
import sqlite3
import sys
import uuid

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from endtoend import decoders, png, road  # noqa: E402

with open(os.path.join(sys.argv[2], "Resources", "Strings", "en.json")) as strings_file:
    STRINGS = json.load(strings_file)
with open(os.path.join(sys.argv[2], "OrviWidgetExtension", "Strings", "en.json")) as strings_file:
    WIDGET_STRINGS = json.load(strings_file)


def text(key, *arguments):
    """The app's English text of a key, with its %1, %2… filled in."""
    value = STRINGS[key]
    for index, argument in enumerate(arguments, 1):
        value = value.replace("%%%d" % index, argument)
    return value


def pattern(key):
    """A regular expression for the app's English text of a key, whatever fills its %1, %2…"""
    return "^%s$" % part(key)


def part(key, *fillings):
    """The app's English text of a key as a part of a regular expression, its %1, %2… filled by the
    regular expressions given, or else by ".+"."""
    def filling(match):
        index = int(match.group(1)) - 1
        return fillings[index] if index < len(fillings) else ".+"

    return re.sub(r"%(\d)", filling, re.escape(STRINGS[key]))


def counted(key, count):
    """The app's English text of a counted key for the count, in English's plural forms."""
    return text(key + ".one" if count == 1 and key + ".one" in STRINGS else key, str(count))


# A note's age as the home tiles and the cards show it while the road runs: now, or minutes.
RECENT_AGE = "(%s|%s)" % (part("age_now"), part("age_minutes", r"\d+"))

BUTTON = "push button"
PEOPLE = {"A": "Ada", "B": "Bo"}
DEVICE_KEY = ("app.orvi.identity", "device-identity-p256")
REFRESH_TOKEN = ("app.orvi.auth", "identity-refresh-token")


def sign_up(run, person):
    name = PEOPLE[person.name]
    email = "%s-%s@example.test" % (name.lower(), uuid.uuid4().hex[:8])
    person.type(name, role="text", name=text("onboarding_display_name"))
    person.type(email, role="text", name=text("onboarding_email"))
    person.type("a-long-password", role="password text", name=text("onboarding_password"))
    person.press(role=BUTTON, name=text("onboarding_create_account"))
    person.find(role=BUTTON, name=text("verify_done"))
    run.backend.verify_email(email)
    person.press(role=BUTTON, name=text("verify_done"))
    home(person)
    run.facts[person.name + " e-mail"] = email


def home_in_front(person):
    """Whether home is the screen in front: while a screen slides over it or away from it, home's
    buttons show beside that screen's back button (after a post, the drawing screen's close and the
    conversation's push are one such slide)."""
    return (person.count(role=BUTTON, name=text("home_settings")) > 0
            and person.count(role=BUTTON, name=text("common_back")) == 0)


def home(person, timeout=120):
    road.wait_until(lambda: home_in_front(person), timeout, "%s: home in front" % person.name)


def back_home(person):
    """Back to home by the screens' back buttons, or on a screen without one the way a person goes
    back there: a swipe from the window's left edge."""
    back = {"role": BUTTON, "name": text("common_back"), "state": "enabled"}
    for _ in range(4):
        if home_in_front(person):
            return
        if person.count(role=BUTTON, name=text("common_back")):
            # The Back of a screen on its way out (after a post, the drawing screen's close) is
            # disabled, or gone, by the time the press reaches it: the next round looks again.
            try:
                person.press(5, **back)
            except road.RoadFailure:
                pass
        else:
            person.ask("drag", points=[(4, 420)] + [(4 + 30 * step, 420) for step in range(1, 11)])
        try:
            home(person, timeout=10)
            return
        except road.RoadFailure:
            continue  # another screen lay under this one
    home(person)


def both_sign_up(run):
    for person in (run.a, run.b):
        sign_up(run, person)


def tile_label(peer):
    """The label of a home tile of the direct conversation with the peer: its title, first, is the
    other person's name alone."""
    return {"name~": "^%s(, |$)" % PEOPLE[peer.name]}


def tile_of(person, peer):
    return person.find(120, **tile_label(peer))


def invitation(run):
    a, b = run.a, run.b
    a.press(role=BUTTON, name=text("home_add_people"))
    a.press(role=BUTTON, name="%s, %s" % (text("home_menu_add_friend_partner"),
                                          text("home_menu_add_friend_partner_helper")))
    a.press(name="%s, %s" % (text("invite_choice_friend"), text("invite_choice_friend_helper")))
    a.find(120, **{"name~": pattern("link_works_for_days")})
    a.press(role=BUTTON, name=text("invite_copy_code"))
    a.find(role=BUTTON, name=text("common_copied"))
    link = a.ask("clipboard")["text"]
    # A second start of B's program hands the link to B's running instance and ends.
    forwarded = b.ask("run", arguments=[link])
    if forwarded["status"] != 0:
        raise road.RoadFailure("B: handing the link over ended with %s: %s" % (forwarded["status"],
                                                                              forwarded["output"]))
    b.press(120, role=BUTTON, name=text("preview_add_friend"))
    b.find(120, name=text("preview_connected"))
    b.press(role=BUTTON, name=text("common_not_now"))
    a.press(role=BUTTON, name=text("common_back"))
    for person, peer in ((a, b), (b, a)):
        home(person)
        tile_of(person, peer)
    run.facts["link"] = link


def conversation_id(run):
    rows = run.backend.query("SELECT conversation_id FROM direct_conversations")
    if len(rows) != 1:
        raise road.RoadFailure("the server holds %d direct conversations, not one" % len(rows))
    return rows[0][0]


def revisions_by_note(run):
    return dict(run.backend.query(
        "SELECT notes.note_id, COUNT(revisions.revision_id) FROM notes LEFT JOIN revisions USING (note_id) "
        "WHERE conversation_id = ? GROUP BY notes.note_id", conversation_id(run)))


def stroke(person, tries=6, lower=0):
    """A zigzag across the paper, below the header, through the pointer, until the note can be sent;
    the box it lies in on the screen (x, y, width, height). The canvas takes no touches until it has
    opened and a picture flying onto its paper has landed, which the accessibility tree does not show:
    a stroke drawn before then is not kept, and the next one is, as when a person draws again."""
    send = person.find(120, role=BUTTON, name=text("canvas_post"))
    top = send["y"] + send["height"] + 120 + lower
    points = [(60 + 6 * step, top + int(80 * ((step % 20) / 20.0))) for step in range(50)]
    for attempt in range(1, tries + 1):
        person.ask("drag", points=points)
        try:
            person.find(10, role=BUTTON, name=text("canvas_post"), state="enabled")
        except road.RoadFailure:
            continue
        if attempt > 1:
            print("road: %s: the stroke of try %d was kept" % (person.name, attempt), flush=True)
        return points[0][0], top, points[-1][0] - points[0][0], 80
    raise road.RoadFailure("%s: none of %d strokes made the note ready to send" % (person.name, tries))


def send_by_keyboard(person, presses=40):
    """Tab, as a person without a pointer does, until Send holds the focus, then Return."""
    for _ in range(presses):
        person.ask("key", key="Tab")
        try:
            person.find(3, role=BUTTON, name=text("canvas_post"), state="focused")
        except road.RoadFailure:
            continue
        person.ask("key", key="Return")
        return
    raise road.RoadFailure("%s: %d presses of Tab never reached Send" % (person.name, presses))


def stroke_and_send(person, lower=0):
    stroke(person, lower=lower)
    person.press(role=BUTTON, name=text("canvas_post"))


TOOL_KEYS = [key for key in STRINGS if key.startswith("tool_") and "." not in key]


def choose_tool(person, key):
    """From the tools button, the fan's wheel turned to the tool and the tool taken, then the fan
    closed by the same button. The wheel shows a few of its tools at a time: a press on the one at
    its right turns it on."""
    wanted = text(key)
    tools = {"role": BUTTON, "name~": "^(%s)$" % "|".join(re.escape(text(other)) for other in TOOL_KEYS)}
    person.press(role=BUTTON, **{"name~": "^%s$" % part("canvas_tools_open")})
    person.find(60, **tools)
    last = {}

    def settled():
        """The wheel's tools once it is at rest: while it turns the fan makes its buttons anew at every
        frame, so that a look can miss some of them, and a press on one lands on a button already
        gone (a press through the accessibility tree clicks a moment later), and is lost."""
        buttons = sorted((button["x"], button["y"], button["name"])
                         for button in person.ask("all", match=tools)["elements"])
        previous, last["buttons"] = last.get("buttons"), buttons
        return buttons if buttons and buttons == previous else None

    def at_rest():
        last.clear()
        return road.wait_until(settled, 30, "%s: the wheel to come to rest" % person.name)

    buttons = at_rest()
    for _ in range(2 * len(TOOL_KEYS)):
        if wanted in [name for _, _, name in buttons]:
            break
        rightmost = max(buttons)[2]
        try:
            person.press(5, role=BUTTON, name=rightmost)
            # The wheel turns, and comes to rest again, before the next press reads it.
            road.wait_until(lambda: settled() not in (None, buttons), 10, "%s: the wheel to turn" % person.name)
        except road.RoadFailure:
            pass
        buttons = at_rest()
    person.press(role=BUTTON, name=wanted)
    closing = dict(role=BUTTON, name=text("canvas_tools_close", wanted))
    opening = dict(role=BUTTON, name=text("canvas_tools_open", wanted))
    # The fan rebuilds its buttons as the wheel turns: a press may find the one it looked for gone.
    for _ in range(5):
        road.wait_until(lambda: person.count(**opening) or person.count(**closing), 60,
                        "%s: the tools button to show %s" % (person.name, wanted))
        if person.count(**opening):
            break
        try:
            person.press(5, **closing)
        except road.RoadFailure:
            continue
    person.find(60, **opening)
    road.wait_until(lambda: person.count(**tools) == 0, 60, "%s: the tool fan to close" % person.name)


def differs(before, after, box):
    """Whether two pictures of a screen differ within the box (x, y, width, height) in at least a
    hundred pixels."""
    x, y, width, height = box
    differing = 0
    for row in range(y, y + height):
        was, now = before.row(row)[x * 3:(x + width) * 3], after.row(row)[x * 3:(x + width) * 3]
        differing += sum(1 for index in range(0, len(was), 3) if was[index:index + 3] != now[index:index + 3])
    return differing >= 100


def paper_changed(person, draw, box, what):
    """Draws, and fails unless the paper within the box (x, y, width, height) looks different."""
    before = person.picture()
    draw()
    road.wait_until(lambda: differs(before, person.picture(), box), 30,
                    "%s: %s to show on the paper" % (person.name, what))


def drag(person, points, pause=0.01):
    person.ask("drag", points=points, pause=pause)


def a_draws_with_every_tool(run):
    """A draws with the brush and the pencil, closes an outline with a small gap that the fill
    closes, draws a shape, writes a text sticker and places a photo from a picture file, each seen on
    the paper."""
    a = run.a
    send = a.find(role=BUTTON, name=text("canvas_post"))
    top = send["y"] + send["height"] + 220
    for key, y in (("tool_brush", top), ("tool_pencil", top + 60)):
        choose_tool(a, key)
        line = [(60 + 10 * step, y + (step % 2) * 6) for step in range(28)]
        paper_changed(a, lambda: drag(a, line), (60, y - 10, 280, 30), text(key))
    # A square with a gap of a few pixels in its left side, then the fill inside it.
    choose_tool(a, "tool_pen")
    left, upper, side = 80, top + 130, 120
    outline = ([(left, upper + 6)] + [(left + step * 10, upper) for step in range(13)] +
               [(left + side, upper + step * 10) for step in range(13)] +
               [(left + side - step * 10, upper + side) for step in range(13)] +
               [(left, upper + side - step * 10) for step in range(12)] + [(left, upper + 12)])
    drag(a, outline)
    choose_tool(a, "tool_fill")
    inside = (left + side // 2, upper + side // 2)
    paper_changed(a, lambda: a.ask("click", x=inside[0], y=inside[1]), (left + 20, upper + 20, 80, 80),
                  "the fill inside the outline with a gap")
    choose_tool(a, "tool_shapes")
    shape = [(240 + 4 * step, upper + 10 + 4 * step) for step in range(20)]
    paper_changed(a, lambda: drag(a, shape), (236, upper + 6, 90, 90), "the shape")
    # A text sticker: a tap where it goes, the words typed, and a tap beside it to set it down.
    choose_tool(a, "tool_write")
    words = upper + side + 60
    a.ask("click", x=120, y=words)
    a.find(60, role="text", name=text("tool_write"), state="focused")
    paper_changed(a, lambda: a.ask("keys", text="Hello Bo"), (40, words - 40, 310, 80), "the text sticker")
    a.ask("click", x=300, y=upper - 40)
    place_photo(a, (300, words + 10), (300, upper - 40))


# Qt's own file dialog, in Qt's English: its field for the file's name and its button.
FILE_NAME_FIELD = {"role": "text", "name": "File name:"}
OPEN_BUTTON = {"role": BUTTON, "name": "Open"}


def picture_file(person, name, width, height, colour_at):
    """A picture file in the person's Pictures folder, as a photo taken elsewhere lies there, its
    pixels' colours from their places."""
    folder = person.path("home", "Pictures")
    os.makedirs(folder, exist_ok=True)
    pixels = b"".join(bytes(colour_at(x, y)) for y in range(height) for x in range(width))
    png.write(os.path.join(folder, name), png.Picture(width, height, pixels))


def choose_file(person, name):
    """The file chosen by its name in the file dialog the app opens over the Pictures folder, once the
    dialog has closed. A press clicks a moment later, later still on a busy machine: until then the
    dialog lies over the paper, where a picture of the screen sees a change and a tap meant for the
    paper lands in the dialog."""
    person.type(name, **FILE_NAME_FIELD)
    person.press(**OPEN_BUTTON)
    road.wait_until(lambda: person.count(**FILE_NAME_FIELD) == 0, 60, "%s: the file dialog to close" % person.name)


def place_photo(person, spot, beside):
    """The person takes the picture tool, taps where the photo goes, chooses a picture file, sees the
    photo on the paper and sets it down with a tap beside it."""
    width, height, colours = 120, 80, ((230, 120, 40), (40, 140, 220))
    picture_file(person, "photo.png", width, height,
                 lambda x, y: colours[(x < width // 2) != (y < height // 2)])
    choose_tool(person, "tool_image")
    x, y = spot

    def choose():
        person.ask("click", x=x, y=y)
        choose_file(person, "photo.png")

    paper_changed(person, choose, (x - 40, y - 30, 80, 60), "the photo")
    # Held first, its handles shown: before then no Remove would pass for a photo set down.
    person.find(60, role=BUTTON, name=text("sticker_remove"))
    # The paper takes no touches while the photo flies onto it: a tap then is tapped again.
    for _ in range(6):
        person.ask("click", x=beside[0], y=beside[1])
        try:
            road.wait_until(lambda: person.count(role=BUTTON, name=text("sticker_remove")) == 0, 5,
                            "%s: the photo to be set down" % person.name)
            return
        except road.RoadFailure:
            continue
    raise road.RoadFailure("%s: taps beside the photo do not set it down" % person.name)


def a_draws_and_sends(run):
    """A starts a note on blank paper from home, draws with the pen and the other tools, and sends
    by the keyboard alone: the server holds one note of one revision."""
    a = run.a
    home(a)
    a.press(action=text("home_new_note_action"), **tile_label(run.b))
    a.press(role=BUTTON, name=text("new_note_blank"))
    stroke(a)
    a_draws_with_every_tool(run)
    send_by_keyboard(a)
    road.wait_until(lambda: list(revisions_by_note(run).values()) == [1], 120,
                    "one note of one revision on the server")
    run.facts["first note"] = run.facts["latest note"] = next(iter(revisions_by_note(run)))
    back_home(run.a)


def revision_of(run, note, sequence):
    rows = run.backend.query("SELECT revision_id FROM revisions WHERE note_id = ? AND sequence = ?", note, sequence)
    if len(rows) != 1:
        raise road.RoadFailure("the server holds %d revisions %d of the note %s, not one" % (len(rows), sequence, note))
    return rows[0][0]


def cached_file(person, name):
    """The path of a file of the person's app caches by its name, once it lies beside the side file
    that says its digest (what the app writes only once the file is whole), or None."""
    for folder, _, files in os.walk(person.folder):
        if name in files and name + ".sha256" in files:
            return os.path.join(folder, name)
    return None


def open_conversation(person, peer):
    """From home, a tap on the tile of the conversation with the peer: its screen and its title."""
    home(person)
    person.click(**tile_label(peer))
    person.find(60, role=BUTTON, name=text("conversation_new_note"))


def note_card(person, timeout=120, **extra):
    """The conversation's card of the road's one note."""
    return person.find(timeout, **dict({"name~": pattern("note_description")}, **extra))


def b_sees_the_note(run):
    """B's home tile shows the age of A's note and B's conversation its card, through the server's
    push or the refresh; the composite B fetched is, pixel for pixel, the one A made and sent."""
    a, b = run.a, run.b
    note = run.facts["first note"]
    home(b)
    b.find(120, **{"name~": "^%s(, .+)?, %s(, |$)" % (PEOPLE["A"], RECENT_AGE)})
    open_conversation(b, a)
    note_card(b)
    name = "revision-%s-composite" % revision_of(run, note, 1)
    mine = road.wait_until(lambda: cached_file(a, name), 60, "A's composite of the note's first revision")
    theirs = road.wait_until(lambda: cached_file(b, name), 120, "B's composite of the note's first revision")
    a_pixels, b_pixels = decoders.webp_pixels(mine), decoders.webp_pixels(theirs)
    differences = unlike(a_pixels, b_pixels, 4)
    if differences:
        raise road.RoadFailure("B's composite %s" % differences)
    if len(set(a_pixels[2][i:i + 4] for i in range(0, len(a_pixels[2]), 4 * 97))) < 2:
        raise road.RoadFailure("A's composite is one colour: the stroke is not on it")


def unlike(a_pixels, b_pixels, channels):
    """How B's pixels differ from A's, each given as (width, height, bytes of `channels` a pixel), or
    None when they are the same, byte for byte: how many, where (the box around them, from the
    pictures' top left) and the first one's colours, so that a failure says what it saw."""
    if a_pixels == b_pixels:
        return None
    width, a_bytes, b_bytes = a_pixels[0], a_pixels[2], b_pixels[2]
    differing = [index // channels for index in range(0, min(len(a_bytes), len(b_bytes)), channels)
                 if a_bytes[index:index + channels] != b_bytes[index:index + channels]]
    said = "(%dx%d) is not A's (%dx%d): %d pixels differ" % (b_pixels[0], b_pixels[1], width, a_pixels[1],
                                                            len(differing))
    if differing and width == b_pixels[0]:
        xs, ys = [pixel % width for pixel in differing], [pixel // width for pixel in differing]
        first = differing[0] * channels
        said += ", within x %d-%d, y %d-%d; the first is %s on A, %s on B" % (
            min(xs), max(xs), min(ys), max(ys), a_bytes[first:first + channels].hex(),
            b_bytes[first:first + channels].hex())
    return said


def b_draws_on_it(run):
    """B opens the note from the card, draws on it and sends; A sees the second revision in the
    history, plays it, saves the versions' GIF, which giflib reads with one frame a version, and draws
    on the newest version from there."""
    a, b = run.a, run.b
    note = run.facts["first note"]
    b.press(**{"name~": pattern("note_description")})
    stroke_and_send(b, lower=200)
    road.wait_until(lambda: revisions_by_note(run) == {note: 2}, 120, "the note's second revision on the server")
    open_conversation(a, b)
    a.press(120, action=text("note_view_history"), **{"name~": pattern("note_description")})
    # Both versions, the newest B's; the history stays on the version it showed when the newer one
    # came in, so A turns to the newer.
    versions = {"name~": pattern("history_revision_from")}
    mine = part("history_revision_from_by", ".+", re.escape(text("common_you")))
    theirs = {"name~": "^(?!%s$)%s$" % (mine, part("history_revision_from"))}
    road.wait_until(lambda: a.count(**versions) == 2, 120, "A's history to show two versions")
    a.find(**theirs)
    by_me = ", %s$" % re.escape(text("history_by_you"))
    if a.count(role="heading", **{"name~": by_me}):
        a.press(action=text("history_newer"), **{"name~": "^%s$" % mine})
    a.find(60, role="heading", **{"name~": "^(?!.*%s)" % by_me})
    play = dict(role=BUTTON, name=text("history_play"), inside=theirs)
    a.press(60, **play)
    a.find(120, state="enabled", **play)
    pictures = a.path("home", "Pictures")
    a.press(60, role=BUTTON, name=text("history_gif"))
    a.press(60, role=BUTTON, name=text("history_gif_versions"))
    a.press(60, role=BUTTON, name=text("history_gif_save"))
    a.find(180, name=text("history_gif_saved"))
    gifs = [name for name in os.listdir(pictures) if name.endswith(".gif")] if os.path.isdir(pictures) else []
    if len(gifs) != 1:
        raise road.RoadFailure("A: the Pictures folder holds %s, not one GIF" % gifs)
    width, height, frames = decoders.gif_shape(os.path.join(pictures, gifs[0]))
    if frames != 2:
        raise road.RoadFailure("A: giflib reads %d frames (%dx%d) in the GIF of two versions" % (frames, width, height))
    print("road: A: giflib reads the GIF of the versions as %dx%d, %d frames" % (width, height, frames), flush=True)
    a.press(60, role=BUTTON, name=text("common_close"))
    # Drawn on from the newest version: the note replaces the history, whose own action asked for it,
    # and the app goes on with the canvas open.
    a.press(60, action=text("history_edit"), name=text("history_swipe_to_edit"))
    a.find(120, role=BUTTON, name=text("comments_button"))
    back_to(a, lambda: a.count(role=BUTTON, name=text("conversation_new_note")))


def b_comments(run):
    """B comments on the note from its canvas; A's card counts the comment, and the comments A opens
    from that count show it, by B."""
    a, b = run.a, run.b
    note = run.facts["first note"]
    comment = "Lovely, the second line is mine"
    back_to(b, lambda: b.count(role=BUTTON, name=text("conversation_new_note")))
    # A note without comments shows no count on its card: B opens the note and its comments there.
    b.press(**{"name~": pattern("note_description")})
    b.press(120, role=BUTTON, name=text("comments_button"))
    b.type(comment, role="text")
    b.press(60, role=BUTTON, name=text("comments_send"))
    road.wait_until(lambda: run.backend.query("SELECT body FROM comments WHERE note_id = ?", note) == [(comment,)],
                    120, "B's comment on the server")
    # The card's count is no element of its own: the card is one element. A opens the note, whose
    # comments button counts the new comment.
    back_to(a, lambda: a.count(role=BUTTON, name=text("conversation_new_note")))
    a.press(120, **{"name~": pattern("note_description")})
    counts = [re.escape(counted(key, 1)) for key in ("comments_unseen_count", "comments_count")]
    a.press(120, role=BUTTON, **{"name~": "^(%s)$" % "|".join(counts)})
    row = a.find(120, **{"name~": "^.+, %s$" % re.escape(comment)})
    print("road: A: the comment reads %r" % row["name"], flush=True)
    for person in (a, b):
        back_home(person)


def live_invitation():
    """The summary of the desktop's notification of A's live invitation: the sender's name, as the
    push shows it, or the app's own alert of it; either way the name is isolated from the words
    around it."""
    name = "\u2068%s\u2069" % re.escape(PEOPLE["A"])
    return "^(%s|%s)$" % (name, part("notif_live_invite_title", name))


def paper_box(person):
    """Where the paper of a note on blank paper lies on the person's screen: three by four, across the
    canvas's width, in the middle of its height. The canvas is the widest element below the header."""
    send = person.find(60, role=BUTTON, name=text("canvas_post"))

    def canvas_now():
        below = [label for label in person.ask("all", match={"role": "label"})["elements"]
                 if label["y"] >= send["y"] + send["height"]]
        return max(below, key=lambda label: label["width"]) if below else None

    canvas = road.wait_until(canvas_now, 60, "%s: the canvas" % person.name)
    height = canvas["width"] * 4 // 3
    return canvas["x"], canvas["y"] + (canvas["height"] - height) // 2, canvas["width"], height


def canvas_pixels(person, box):
    """What the person's screen shows within the box (x, y, width, height), as (width, height, RGB
    bytes)."""
    x, y, width, height = box
    picture = person.picture()
    return width, height, b"".join(picture.row(row)[x * 3:(x + width) * 3] for row in range(y, y + height))


def draw_live_together(run):
    """A starts a note on blank paper and draws on; the server soon holds the note live, and after a
    moment of drawing in its room A's links ask B in, whose desktop shows the invitation: B taps it and
    joins. Each sees the other in the room; both draw at once over their peer link, and both canvases
    end with the same pixels. A sends: the room's commit is the live note's first revision, stamped
    with the room, and it seals B's line on B's canvas."""
    a, b = run.a, run.b
    paper = b_joins_a_live_note(run)
    if paper_box(b) != paper:
        raise road.RoadFailure("B's paper lies at %s, A's at %s" % (paper_box(b), paper))
    # Two lines side by side, apart: each canvas stacks marks in the order it first saw them, its own
    # line first, so lines that crossed could differ where they cross.
    for attempt in range(3):
        y = paper[1] + 420 + 24 * attempt
        starts = {a: paper[0] + 30, b: paper[0] + paper[2] // 2 + 10}
        before = {person: person.picture() for person in starts}
        drawing = [person.ask_later("drag", points=[(x + 6 * step, y + 3 * (step % 5)) for step in range(25)],
                                    pause=0.01) for person, x in starts.items()]
        for drawn in drawing:
            drawn()
        try:
            for person, x in starts.items():
                road.wait_until(lambda: differs(before[person], person.picture(), (x - 5, y - 5, 160, 25)), 10,
                                "%s: the line drawn at once to show" % person.name)
            break
        except road.RoadFailure:
            # A canvas just opened may not take the first touches yet: both draw again, lower.
            continue
    else:
        raise road.RoadFailure("the lines drawn at once do not both show")
    try:
        road.wait_until(lambda: unlike(canvas_pixels(a, paper), canvas_pixels(b, paper), 3) is None, 60,
                        "both canvases to show the same pixels")
    except road.RoadFailure:
        differences = unlike(canvas_pixels(a, paper), canvas_pixels(b, paper), 3)
        raise road.RoadFailure("B's canvas %s" % differences) from None
    run.picture(7, "the-canvases-drawn-together")
    others = [each for each in revisions_by_note(run) if each != run.facts["latest note"]]
    if len(others) != 1:
        raise road.RoadFailure("the server holds %d notes beside the first, not the one live note" % len(others))
    note = others[0]
    a.press(role=BUTTON, name=text("canvas_post"))
    road.wait_until(lambda: revisions_by_note(run).get(note) == 1, 120, "the live note's first revision")
    stamps = run.backend.query("SELECT live_session_id, room_id FROM revisions WHERE note_id = ?", note)
    if not all(stamps[0]):
        raise road.RoadFailure("the live note's revision carries the live session and room %s" % (stamps[0],))
    road.wait_until(lambda: b.count(role=BUTTON, name=text("canvas_post"), state="enabled") == 0, 60,
                    "B: the room's commit to seal B's line")
    run.facts["latest note"] = note
    for person in (a, b):
        back_home(person)


def b_joins_a_live_note(run):
    """A starts a note on blank paper and draws in its room until A's links ask B in, whose desktop
    shows the invitation: B taps it and joins, and each sees the other's bubble. The paper's place on
    the screen, the same for both; the box of A's first line is the fact "A's first live line"."""
    a, b = run.a, run.b
    for person in (a, b):
        back_home(person)
    tapped = b.tap_notification_later(live_invitation())
    a.press(action=text("home_new_note_action"), **tile_label(b))
    a.press(role=BUTTON, name=text("new_note_blank"))
    run.facts["A's first live line"] = stroke(a)
    paper = paper_box(a)
    # A's links ask B in once A has drawn in the note's room for a moment, and lines drawn before the
    # room stands do not count: A draws on until B has tapped.
    left, top = paper[0] + 50, paper[1] + 250
    for line in range(200):
        if b.answered():
            break
        drag(a, [(left + 6 * step, top + 16 * (line % 8) + 4 * (step % 2)) for step in range(40)])
    tapped()
    b.find(120, role=BUTTON, name=PEOPLE["A"])
    a.find(120, role=BUTTON, name=PEOPLE["B"])
    return paper


def inked(pixels, box, paper):
    """How many pixels of a picture of the paper, given as (width, height, RGBA bytes), within the box
    (x, y, width, height) on the screen where the paper lies at `paper`, are ink: far from the colour
    of the picture's corner, the paper's."""
    width, height, data = pixels
    x, y, box_width, box_height = box
    left, top = (x - paper[0]) * width // paper[2], (y - paper[1]) * height // paper[3]
    right = (x + box_width - paper[0]) * width // paper[2]
    bottom = (y + box_height - paper[1]) * height // paper[3]
    blank = data[0:3]
    count = 0
    for row in range(max(0, top), min(height, bottom)):
        for column in range(max(0, left), min(width, right)):
            at = (row * width + column) * 4
            count += sum(abs(data[at + channel] - blank[channel]) for channel in range(3)) > 120
    return count


def a_saves_a_live_note_and_b_sends_it(run):
    """B joins a live note A started and draws a line in it; A leaves with Back and Save while B
    stays. Nothing either drew is lost: the note stays on the server, no longer drawn live, B's Send
    makes its first revision, by B, B's conversation shows nobody drawing, and the revision's picture
    as A fetches it holds A's lines and B's. A keeps the drawing as a draft of that note, never as a
    second new note, and leaves it from there."""
    a, b = run.a, run.b
    known = set(revisions_by_note(run))
    paper = b_joins_a_live_note(run)
    note = road.wait_until(lambda: [each for each in revisions_by_note(run) if each not in known], 60,
                           "the live note on the server")[0]
    mine = (paper[0] + paper[2] // 2 + 10, paper[1] + 480)
    for attempt in range(3):
        x, y = mine[0], mine[1] + 24 * attempt
        before = b.picture()
        drag(b, [(x + 6 * step, y + 3 * (step % 5)) for step in range(25)])
        try:
            road.wait_until(lambda: differs(before, b.picture(), (x - 5, y - 5, 160, 25)), 10,
                            "B: B's line to show")
            break
        except road.RoadFailure:
            continue  # a canvas just opened may not take the first touches yet: B draws again, lower
    else:
        raise road.RoadFailure("B: none of B's lines shows")
    b_line = (x - 5, y - 5, 160, 25)
    a.press(role=BUTTON, name=text("common_back"))
    a.press(60, role=BUTTON, name=text("canvas_save"))
    road.wait_until(lambda: b.count(role=BUTTON, name=PEOPLE["A"]) == 0, 60, "B: A's bubble to go")
    held = run.backend.query("SELECT live_started_by FROM notes WHERE note_id = ?", note)
    if held != [(None,)]:
        raise road.RoadFailure("the server holds the note A left as %s, not as one no longer drawn live" % held)
    b.press(role=BUTTON, name=text("canvas_post"))
    road.wait_until(lambda: revisions_by_note(run).get(note) == 1, 120, "the note's first revision, from B")
    author = run.backend.query("SELECT u.email FROM revisions r JOIN users u ON u.user_id = r.author_user_id "
                               "WHERE r.note_id = ?", note)
    if author != [(run.facts["B e-mail"],)]:
        raise road.RoadFailure("the note's revision is by %s, not B" % author)
    run.facts["latest note"] = note
    back_home(b)
    open_conversation(b, a)
    road.wait_until(lambda: b.count(role=BUTTON, name=text("conversation_join")) == 0, 60,
                    "B: the conversation to show nobody drawing now")
    back_home(a)
    open_conversation(a, b)
    name = "revision-%s-composite" % revision_of(run, note, 1)
    picture = decoders.webp_pixels(road.wait_until(lambda: cached_file(a, name), 120,
                                                   "A's picture of the note's revision"))
    # A's first line: B often answers before A draws another.
    a_line = run.facts["A's first live line"]
    for whose, box in (("A's", a_line), ("B's", b_line)):
        if inked(picture, box, paper) < 40:
            raise road.RoadFailure("the revision's picture holds no ink where %s line was drawn" % whose)
    # A's Save kept the drawing as a draft of the note B sent, its next revision, never as a second
    # note in progress beside it: A opens it there and leaves it.
    draft = {"role": BUTTON, "name~": "^%s" % part("note_description_in_progress")}
    a.find(60, **draft)
    if a.count(role=BUTTON, **{"name~": "^%s, " % part("conversation_in_progress")}):
        raise road.RoadFailure("A: the drawing A saved shows as a second note, in progress")
    a.press(60, **draft)
    a.find(60, role=BUTTON, name=text("canvas_post"))
    a.press(60, role=BUTTON, name=text("common_back"))
    try:
        a.press(5, role=BUTTON, name=text("canvas_discard"))
    except road.RoadFailure:
        pass  # nothing of A's own was left beyond the sent note: Back asks nothing
    road.wait_until(lambda: a.count(**draft) == 0, 60, "A: the note's draft to go")
    # Throwing the draft away lets go of the note its canvas held: the server keeps no note without a
    # revision.
    road.wait_until(lambda: 0 not in revisions_by_note(run).values(), 60, "the server to drop the draft's note")
    for person in (a, b):
        back_home(person)


def back_to(person, there, tries=4):
    """Back by the screens' back buttons until a screen is there."""
    for _ in range(tries):
        if there():
            return
        person.press(role=BUTTON, name=text("common_back"))
        try:
            road.wait_until(there, 10, "the screen under this one")
            return
        except road.RoadFailure:
            continue
    raise road.RoadFailure("%s: %d screens back, the screen looked for is not there" % (person.name, tries))


def a_sends_while_the_backend_is_stopped(run):
    """A continues the latest note from home and draws on it, and the server stops before A sends:
    A's outbox keeps the send until the server is back on its ports, and the note then has exactly
    one revision more."""
    a = run.a
    note = run.facts["latest note"]
    before = revisions_by_note(run)
    home(a)
    a.press(action=text("home_continue_action"), **tile_label(run.b))
    stroke(a)
    ports = run.backend.ports()
    run.backend.stop_devserver()
    a.press(role=BUTTON, name=text("canvas_post"))
    home(a)
    road.wait_until(lambda: local_rows(a, "PendingRevision") == 1, 60, "A's outbox to keep the send")
    run.backend.start_devserver(*ports)
    # The outbox tries again after its first back-off, 30 s.
    road.wait_until(lambda: local_rows(a, "PendingRevision") == 0, 180, "A's outbox to send with the server back")
    held = revisions_by_note(run)
    expected = dict(before, **{note: before[note] + 1})
    if held != expected:
        raise road.RoadFailure("the server holds the notes' revisions %s, not %s" % (held, expected))


def local_rows(person, table):
    """How many rows a table of the person's local database holds, read beside the running app."""
    for folder, _, files in os.walk(person.path("data")):
        if "Orvi.sqlite" in files:
            with sqlite3.connect("file:%s?mode=ro" % os.path.join(folder, "Orvi.sqlite"), uri=True,
                                 timeout=30) as database:
                return database.execute('SELECT COUNT(*) FROM "%s"' % table).fetchone()[0]
    raise road.RoadFailure("%s: no local database under %s" % (person.name, person.path("data")))


def widget_host(run):
    """The person places the widget: the host shows A's latest drawing, and a click on it opens the
    conversation's widget screen in A."""
    a = run.a
    a.start_widget_host()
    latest = {"app": "host", "name~": "^%s(,|$)" % re.escape(WIDGET_STRINGS["widget_latest_drawing"])}
    a.find(120, **latest)
    a.click(**latest)
    a.find(120, role=BUTTON, name=text("widget_entry_edit"))
    a.find(name=text("widget_entry_drawing"))


def pick(person, **choice):
    """A choice pressed until it shows as selected: the controls are made again after each choice, so
    a press that reaches the ones going away is pressed again, as a person taps again."""
    for _ in range(5):
        person.press(**choice)
        try:
            person.find(5, state="selected", **choice)
            return
        except road.RoadFailure:
            continue
    raise road.RoadFailure("%s: %s does not show as chosen" % (person.name, choice["name"]))


def a_frames_a_photo_and_cuts_a_sticker(run):
    """A starts a note from a picture file, frames it as an instant photo with a cream border, draws
    on it, cuts a sticker out of the same picture with the automatic cut, places it, finds it in the
    sticker library and sends: the server holds the new note and A's sticker, and the note's paper
    keeps the border A chose."""
    a = run.a
    picture_file(a, "disc.png", 400, 300, lambda x, y: (200, 40, 60) if (x - 200) ** 2 + (y - 150) ** 2 < 8100
                 else (90 + x // 4, 110 + x // 4, 160))
    before = revisions_by_note(run)
    back_home(a)
    a.press(action=text("home_new_note_action"), **tile_label(run.b))
    # The dialog is modal: a press would wait for it to close, so the button is clicked.
    a.click(role=BUTTON, name=text("new_note_choose_photo"))
    choose_file(a, "disc.png")
    photo = a.find(120, name=text("crop_description"))
    pick(a, role=BUTTON, name=text("fan_frame_style", text("frame_style_polaroid")))
    pick(a, role=BUTTON, name="Colour F2E3C6")
    middle = (photo["x"] + photo["width"] // 2, photo["y"] + photo["height"] // 2)
    drag(a, [(middle[0] + 4 * step, middle[1] + 2 * step) for step in range(15)])
    a.click(role=BUTTON, name=text("camera_use_photo"))
    stroke(a)
    choose_tool(a, "tool_sticker")
    a.ask("click", x=200, y=450)
    a.find(60, name=text("sticker_library_empty"))
    a.click(role=BUTTON, name=text("sticker_create"))
    choose_file(a, "disc.png")
    a.press(120, role=BUTTON, name=text("sticker_auto"))
    save = dict(role=BUTTON, name=text("sticker_save_use"))
    # The button takes presses again once the cut and its preview are done.
    road.wait_until(lambda: "Press" in a.find(60, **save)["actions"], 60, "the cut to finish")
    a.press(**save)
    road.wait_until(lambda: a.count(role=BUTTON, name=text("sticker_auto")) == 0, 60, "the cut screen to close")
    road.wait_until(lambda: a.count(role=BUTTON, name=text("sticker_remove")) == 1, 60, "the sticker on the paper")
    a.ask("click", x=60, y=700)
    road.wait_until(lambda: a.count(role=BUTTON, name=text("sticker_remove")) == 0, 30, "the sticker set down")
    a.ask("click", x=300, y=650)
    a.find(60, role=BUTTON, name=text("sticker_preview"))
    if a.count(role=BUTTON, name=text("sticker_preview")) != 1:
        raise road.RoadFailure("A's sticker library does not show the one sticker cut")
    # A tap above the sheet closes it.
    a.ask("click", x=200, y=150)
    road.wait_until(lambda: a.count(name=text("sticker_library")) == 0, 30, "the sticker library to close")
    road.wait_until(lambda: run.backend.query("SELECT COUNT(*) FROM stickers WHERE deleted_at IS NULL")[0][0] == 1,
                    120, "the server to hold A's sticker")
    a.press(role=BUTTON, name=text("canvas_post"))
    held = road.wait_until(lambda: [note for note, count in revisions_by_note(run).items()
                                    if note not in before and count == 1], 120, "the photo note on the server")
    name = "revision-%s-composite" % revision_of(run, held[0], 1)
    width, height, pixels = decoders.webp_pixels(road.wait_until(lambda: cached_file(a, name), 60,
                                                                 "A's composite of the photo note"))
    border = pixels[(height // 2 * width + 3) * 4:(height // 2 * width + 3) * 4 + 3]
    if any(abs(got - wanted) > 12 for got, wanted in zip(border, (0xF2, 0xE3, 0xC6))):
        raise road.RoadFailure("the photo note's border is %s, not the cream chosen" % border.hex())
    back_home(a)


def keyring_items(person):
    """The app's items in the person's keyring, as (service, account) pairs."""
    return sorted((item.get("service"), item.get("account")) for item in person.secrets("app.orvi.Secret"))


def sign_out(run):
    a, b = run.a, run.b
    keys = keyring_items(a)
    if keys != sorted([DEVICE_KEY, REFRESH_TOKEN]):
        raise road.RoadFailure("A: the keyring holds %s before signing out" % keys)
    back_home(a)
    a.press(role=BUTTON, name=text("home_settings"))
    a.press(120, role=BUTTON, name=text("settings_sign_out"))
    # The alert's own button stands in the alert's column, under its title.
    title = a.find(60, name=text("settings_sign_out_title"))
    buttons = a.ask("all", match={"role": BUTTON, "name": text("settings_sign_out")})["elements"]
    confirm = [index for index, button in enumerate(buttons) if button["x"] == title["x"] and button["y"] > title["y"]]
    if len(confirm) != 1:
        raise road.RoadFailure("A: no one confirming button under the sign-out alert's title in %s" % buttons)
    a.press(role=BUTTON, name=text("settings_sign_out"), index=confirm[0])
    a.find(120, role=BUTTON, name=text("onboarding_create_account"))
    keys = keyring_items(a)
    # The installation keeps its device key across accounts; the account's refresh token goes.
    if keys != [DEVICE_KEY]:
        raise road.RoadFailure("A: signing out left the keyring items %s, not only %s" % (keys, DEVICE_KEY))
    widget = a.path("data", "orvi", "group.app.orvi", "Widget")
    left = {table: local_rows(a, table) for table in ("CachedConversation", "CachedNote", "PendingRevision")}
    left["widget files"] = os.listdir(widget) if os.path.isdir(widget) else []
    if any(left.values()):
        raise road.RoadFailure("A: signing out left %s" % left)
    home(b)
    tile_of(b, a)


def staff_console(run):
    """A, made the service's owner by the server's control interface, gives B the admin role in the
    console and B's row shows its badge; B then sees the console too, but asks nobody's role."""
    a, b = run.a, run.b
    a_email, b_email = run.facts["A e-mail"], run.facts["B e-mail"]
    user_id = run.backend.query("SELECT user_id FROM users WHERE email = ?", a_email)[0][0]
    status = run.backend.control("PUT", "staff-role", {"userId": user_id, "role": "OWNER"})
    if status != 204:
        raise road.RoadFailure("the server answered %s to making A the owner" % status)
    for person in (a, b):
        back_home(person)
    a.press(role=BUTTON, name=text("home_settings"))
    a.press(120, role=BUTTON, name=text("admin_title"))
    a.press(120, role=BUTTON, name="%s, %s" % (PEOPLE["B"], b_email))
    a.press(60, role=BUTTON, name=text("admin_make_admin"))
    a.find(120, role=BUTTON, name="%s, %s, %s" % (PEOPLE["B"], text("admin_role_admin"), b_email))
    if run.backend.staff_role(b_email) != "ADMIN":
        raise road.RoadFailure("B: the server keeps the role %r" % run.backend.staff_role(b_email))
    b.press(role=BUTTON, name=text("home_settings"))
    b.press(120, role=BUTTON, name=text("admin_title"))
    owner = "%s, %s, %s" % (PEOPLE["A"], text("admin_role_owner"), a_email)
    b.press(120, role=BUTTON, name=owner)
    b.press(role=BUTTON, name="%s, %s, %s" % (PEOPLE["B"], text("admin_role_admin"), b_email))
    b.find(role=BUTTON, name=owner)
    questions = [b.count(role=BUTTON, name=text(key)) for key in ("admin_make_admin", "admin_unmake_admin")]
    if any(questions):
        raise road.RoadFailure("B: an admin who is not the owner was asked about a role")
    for person in (a, b):
        leave_the_console(person)


def leave_the_console(person):
    """From the console by its back button to the settings under it, and on home; back_home alone
    would wait in vain for home after the first screen."""
    person.press(role=BUTTON, name=text("common_back"))
    person.find(60, role=BUTTON, name=text("admin_title"))
    back_home(person)


def b_deletes_the_account(run):
    """B deletes the account from the settings: the app ends in onboarding, the server no longer
    knows the account."""
    b = run.b
    back_home(b)
    b.press(role=BUTTON, name=text("home_settings"))
    b.press(120, role=BUTTON, name=text("settings_delete_account"))
    b.press(60, role=BUTTON, name=text("settings_delete_account_confirm"))
    b.find(120, role=BUTTON, name=text("onboarding_create_account"))
    left = run.backend.query("SELECT COUNT(*) FROM users WHERE email = ?", run.facts["B e-mail"])[0][0]
    if left:
        raise road.RoadFailure("B: the server still knows the deleted account")


# The staff steps come after the whole road's numbers; the console needs both people signed in.
STEPS = [
    (1, "both-sign-up-verify-and-enrol", both_sign_up),
    (2, "an-invitation-forwarded-and-accepted", invitation),
    (3, "a-draws-and-sends", a_draws_and_sends),
    (4, "b-sees-the-note-as-a-drew-it", b_sees_the_note),
    (5, "b-draws-on-it-and-a-replays-and-makes-the-gif", b_draws_on_it),
    (6, "b-comments-and-a-sees-it", b_comments),
    (7, "a-and-b-draw-live-together", draw_live_together),
    (14, "a-saves-a-live-note-and-b-sends-it", a_saves_a_live_note_and_b_sends_it),
    (8, "a-sends-while-the-backend-is-stopped", a_sends_while_the_backend_is_stopped),
    (9, "the-widget-shows-the-drawing-and-opens-the-conversation", widget_host),
    (13, "a-frames-a-photo-and-cuts-a-sticker", a_frames_a_photo_and_cuts_a_sticker),
    (11, "the-owner-makes-b-admin-and-b-sees-the-console", staff_console),
    (10, "a-signs-out-and-b-is-untouched", sign_out),
    (12, "b-deletes-the-account", b_deletes_the_account),
]

if __name__ == "__main__":
    sys.exit(road.main(STEPS, sys.argv[1:]))
