// The four built-in story structures the Templates panel offers: frames with their beat notes, and a
// sample story (characters, places, a book whose scenes stand in the frames' lower bands). Plain data;
// all lengths in canvas pixels, offsets from the template's origin (frames), from the frame's corner
// (notes) or from the top of the frame's scene band (scenes). Colours are keys of the note and
// frame colour tables.

export interface TemplateNote {
  offsetX: number;
  offsetY: number;
  width: number;
  title: string;
  content: string;
  color: string;
}

export interface TemplateFrame {
  offsetX: number;
  offsetY: number;
  width: number;
  height: number;
  title: string;
  color: string;
  notes: readonly TemplateNote[];
}

export interface TemplateCharacter {
  name: string;
  role: string;
  description: string;
  traits: readonly string[];
}

export interface TemplatePlace {
  name: string;
  description: string;
  atmosphere: string;
}

export interface TemplateScene {
  title: string;
  /** Sample prose that becomes the scene's summary. */
  content: string;
  offsetX: number;
  offsetY: number;
  mood: string;
  time_of_day: string;
  /** Indexes into the template's characters; the first is the point-of-view character. */
  characterRefs: readonly number[];
  placeRefs?: readonly number[];
}

export interface TemplateChapter {
  title: string;
  summary: string;
  /** The frame in whose lower part the chapter's scenes stand. */
  frameIndex: number;
  scenes: readonly TemplateScene[];
}

export interface TemplateBook {
  title: string;
  description: string;
  chapters: readonly TemplateChapter[];
}

export interface StoryTemplate {
  id: string;
  name: string;
  description: string;
  frames: readonly TemplateFrame[];
  characters: readonly TemplateCharacter[];
  places: readonly TemplatePlace[];
  book?: TemplateBook;
}

export const NOTE_WIDTH = 160;
export const NOTE_HEIGHT = 180;

// The two-by-two grid of beat notes in the side-by-side frames.
const SLOT = [
  { offsetX: 20, offsetY: 40 },
  { offsetX: 196, offsetY: 40 },
  { offsetX: 20, offsetY: 240 },
  { offsetX: 196, offsetY: 240 },
] as const;

function beat(slot: 1 | 2 | 3 | 4, title: string, color: string, content: string): TemplateNote {
  return { ...SLOT[slot - 1], width: NOTE_WIDTH, title, content, color };
}

function scene(
  title: string,
  mood: string,
  time_of_day: string,
  characterRefs: readonly number[],
  placeRefs: readonly number[] | undefined,
  offsetX: number,
  offsetY: number,
  content: string,
): TemplateScene {
  const base = { title, content, offsetX, offsetY, mood, time_of_day, characterRefs };
  return placeRefs ? { ...base, placeRefs } : base;
}

const THREE_ACT: StoryTemplate = {
  id: "three-act",
  name: "3-Act Structure",
  description: "Classic setup, confrontation, and resolution framework used in screenwriting and novels.",
  frames: [
    {
      offsetX: 0,
      offsetY: 0,
      width: 700,
      height: 1200,
      title: "ACT ONE — SETUP",
      color: "teal",
      notes: [
        beat(1, "Hook", "sky", "Grab the reader's attention with an opening scene that raises questions."),
        beat(2, "Ordinary World", "sky", "Establish the protagonist's normal life before the story begins."),
        beat(3, "Inciting Incident", "peach", "An event that disrupts the status quo and sets the story in motion."),
        beat(4, "First Plot Point", "peach", "The protagonist commits to the journey. No turning back."),
      ],
    },
    {
      offsetX: 740,
      offsetY: 0,
      width: 700,
      height: 1200,
      title: "ACT TWO — CONFRONTATION",
      color: "gold",
      notes: [
        beat(1, "Rising Action", "yellow", "Escalating challenges, obstacles, and stakes."),
        beat(2, "Midpoint", "peach", "A major revelation or reversal that shifts the direction of the story."),
        beat(3, "Complications", "yellow", "Things get worse. Subplots converge. Alliances shift."),
        beat(4, "Second Plot Point", "rose", "The lowest moment. All seems lost before the final push."),
      ],
    },
    {
      offsetX: 1480,
      offsetY: 0,
      width: 700,
      height: 1200,
      title: "ACT THREE — RESOLUTION",
      color: "sage",
      notes: [
        beat(1, "Climax", "rose", "The final confrontation. The protagonist faces the central conflict head-on."),
        beat(2, "Falling Action", "sage", "Aftermath of the climax. Loose ends begin to resolve."),
        beat(3, "Resolution", "sage", "The new normal. Show how the world and characters have changed."),
        beat(4, "Final Image", "lavender", "A closing scene that mirrors or contrasts the opening."),
      ],
    },
  ],
  characters: [
    {
      name: "Eleanor",
      role: "Protagonist",
      traits: ["curious", "stubborn", "compassionate"],
      description: "A restless young woman who suspects there is more to her quiet life than she has been told.",
    },
    {
      name: "Victor",
      role: "Antagonist",
      traits: ["charismatic", "calculating", "obsessive"],
      description: "A charming but ruthless figure whose ambitions threaten everything the protagonist holds dear.",
    },
    {
      name: "Mae",
      role: "Supporting",
      traits: ["patient", "cryptic", "protective"],
      description: "A wise elder who has kept secrets for decades, waiting for the right moment to reveal them.",
    },
  ],
  places: [
    {
      name: "Willowbrook",
      description: "A quiet riverside village where nothing seems to happen — until it does.",
      atmosphere: "Sleepy and sun-dappled, with an undercurrent of old secrets.",
    },
    {
      name: "The Obsidian Tower",
      description: "A foreboding structure on the edge of the known world, seat of the antagonist's power.",
      atmosphere: "Cold stone, flickering torchlight, and the hum of something unnatural.",
    },
    {
      name: "The Ancient Grove",
      description: "A timeless forest clearing where the boundary between worlds grows thin.",
      atmosphere: "Hushed and luminous, as if the trees themselves are listening.",
    },
  ],
  book: {
    title: "Untitled Novel",
    description: "A story told in three acts — setup, confrontation, and resolution.",
    chapters: [
      {
        title: "Act One — Setup",
        summary: "Introduce the protagonist, their ordinary world, and the event that disrupts it.",
        frameIndex: 0,
        scenes: [
          scene(
            "Morning in Willowbrook",
            "peaceful",
            "morning",
            [0],
            [0],
            30,
            0,
            "Eleanor moves through her morning routine — feeding the cat, opening the shop, nodding to neighbours. Everything is familiar. Everything is suffocating.",
          ),
          scene(
            "The Old Photograph",
            "curious",
            "afternoon",
            [0, 2],
            [0],
            420,
            120,
            "Sorting the shop's attic, Eleanor finds a faded photograph of Mae standing before a black tower. Mae takes it from her hands a moment too quickly.",
          ),
          scene(
            "Mae's Warning",
            "tense",
            "evening",
            [0, 2],
            [0],
            35,
            250,
            "Over supper Mae finally speaks: the tower is real, and the man who rules it has been looking for Eleanor's family. Some doors should stay shut.",
          ),
          scene(
            "The Letter",
            "anxious",
            "night",
            [0],
            undefined,
            410,
            370,
            "A letter slides under the door after midnight, sealed in black wax and signed only with a V. It knows her name. It knows about the photograph.",
          ),
          scene(
            "Point of No Return",
            "determined",
            "dawn",
            [0],
            [0],
            30,
            500,
            "At first light Eleanor locks the shop, leaves a note for Mae and walks past the last house of Willowbrook. She does not let herself look back.",
          ),
        ],
      },
      {
        title: "Act Two — Confrontation",
        summary: "The protagonist faces escalating challenges, a midpoint revelation, and their darkest hour.",
        frameIndex: 1,
        scenes: [
          scene(
            "Into the Grove",
            "mysterious",
            "twilight",
            [0],
            [2],
            30,
            0,
            "The path ends in a clearing where the air hums and the trees lean close. Eleanor steps between the standing stones, and the birdsong stops.",
          ),
          scene(
            "Victor's Offer",
            "tense",
            "night",
            [0, 1],
            [2],
            420,
            120,
            "Victor waits by the fire as if he knew she would come. He offers her the truth about her mother, if she brings him what the grove hides.",
          ),
          scene(
            "Unexpected Allies",
            "hopeful",
            "morning",
            [0],
            undefined,
            25,
            250,
            "Lost and hungry, Eleanor is found by travellers who once fled the tower. They share their bread, their maps, and a reason to keep going.",
          ),
          scene(
            "The Truth Revealed",
            "shocking",
            "midday",
            [0],
            undefined,
            430,
            370,
            "In the travellers' old records Eleanor reads the name she was born with. Victor is no stranger to her family. He is her mother's brother.",
          ),
          scene(
            "Everything Crumbles",
            "devastating",
            "midnight",
            [0, 1],
            [2],
            30,
            500,
            "Victor's men burn the grove's heart to ash while Eleanor watches, powerless. Her allies scatter into the dark, and the way home goes with them.",
          ),
        ],
      },
      {
        title: "Act Three — Resolution",
        summary: "The climax, aftermath, and the new normal that emerges from the story's resolution.",
        frameIndex: 2,
        scenes: [
          scene(
            "Gathering Strength",
            "resolute",
            "dawn",
            [0, 2],
            undefined,
            30,
            0,
            "Mae arrives at dawn with the last of the old magic folded in a shawl. Together they mend what can be mended, and Eleanor learns what she can do.",
          ),
          scene(
            "Storming the Tower",
            "intense",
            "night",
            [0, 1],
            [1],
            420,
            130,
            "Eleanor climbs the tower stair by torchlight, each step colder than the last. At the top Victor waits, the stolen heart of the grove in his hands.",
          ),
          scene(
            "The Final Choice",
            "agonizing",
            "midnight",
            [0, 1, 2],
            undefined,
            35,
            270,
            "Victor offers one last bargain: Mae's life for the grove's heart. Eleanor must choose between the woman who raised her and the world they both love.",
          ),
          scene(
            "A New Dawn",
            "bittersweet",
            "sunrise",
            [0, 2],
            [0],
            410,
            400,
            "Back in Willowbrook, Eleanor opens the shop as the sun comes up. Mae sits by the window, weaker now but smiling. The village is quiet, and it is enough.",
          ),
        ],
      },
    ],
  },
};

const SAVE_THE_CAT: StoryTemplate = {
  id: "save-the-cat",
  name: "Save the Cat",
  description: "Blake Snyder's 15-beat structure commonly used in screenwriting and novel plotting.",
  frames: [
    {
      offsetX: 0,
      offsetY: 0,
      width: 700,
      height: 1100,
      title: "ACT 1 — THESIS",
      color: "teal",
      notes: [
        beat(1, "Opening Image", "sky", "A snapshot of the protagonist's world before the adventure."),
        beat(2, "Theme Stated", "sky", "Someone states the story's theme — the protagonist doesn't get it yet."),
        beat(3, "Set-Up", "yellow", "Introduce the protagonist, their flaws, and the world's rules."),
        beat(4, "Catalyst", "peach", "The inciting incident that kicks off the story."),
      ],
    },
    {
      offsetX: 740,
      offsetY: 0,
      width: 700,
      height: 1100,
      title: "ACT 2A — ANTITHESIS (FUN & GAMES)",
      color: "gold",
      notes: [
        beat(1, "Debate", "yellow", "The protagonist hesitates. Should they accept the call?"),
        beat(2, "Break into Two", "peach", "The protagonist makes a choice and enters the new world."),
        beat(3, "B Story", "lavender", "A new character or subplot (often a love interest) introduces the theme."),
        beat(4, "Fun & Games", "yellow", "The promise of the premise. Why readers picked up this book."),
      ],
    },
    {
      offsetX: 1480,
      offsetY: 0,
      width: 700,
      height: 1100,
      title: "ACT 2B — ANTITHESIS (DARKNESS)",
      color: "charcoal",
      notes: [
        beat(1, "Midpoint", "peach", "A false victory or false defeat that raises the stakes."),
        beat(2, "Bad Guys Close In", "rose", "External pressures increase. Internal doubts grow."),
        beat(3, "All Is Lost", "rose", "The lowest point. Something or someone important is lost."),
        beat(4, "Dark Night of Soul", "rose", "The protagonist wallows in defeat. But then — a spark."),
      ],
    },
    {
      offsetX: 2220,
      offsetY: 0,
      width: 700,
      height: 1100,
      title: "ACT 3 — SYNTHESIS",
      color: "sage",
      notes: [
        beat(1, "Break into Three", "sage", "The A and B stories combine. The protagonist has a new plan."),
        beat(2, "Finale", "sage", "The final battle. The protagonist applies lessons learned."),
        beat(3, "Final Image", "lavender", "A mirror of the opening — showing how much has changed."),
      ],
    },
  ],
  characters: [
    {
      name: "Jack",
      role: "Protagonist",
      traits: ["resourceful", "sarcastic", "loyal"],
      description: "An office clerk who hides a good heart behind jokes and a carefully small, safe life.",
    },
    {
      name: "Mira",
      role: "Supporting",
      traits: ["brave", "warm", "secretive"],
      description: "A fearless guide to the hidden city below, warm to her friends and silent about her own past.",
    },
    {
      name: "The Director",
      role: "Antagonist",
      traits: ["methodical", "persuasive", "ruthless"],
      description: "A soft-spoken official who runs the city from behind its screens and never raises his voice.",
    },
  ],
  places: [
    {
      name: "The Apartment",
      description: "A tidy flat on the ninth floor where every one of Jack's days begins and ends the same way.",
      atmosphere: "Quiet and orderly, with the hum of the fridge and the glow of the city below.",
    },
    {
      name: "The Underground",
      description: "A hidden city of tunnels and markets beneath the old tram lines, where the forgotten live free.",
      atmosphere: "Crowded, noisy and alive, lit by strings of stolen lamps and smelling of spice and rain.",
    },
    {
      name: "Central Command",
      description: "A glass tower at the heart of the city, from which the Director watches every street.",
      atmosphere: "Cold, bright and silent, every surface polished and every corner under a camera's eye.",
    },
  ],
  book: {
    title: "Untitled Novel",
    description: "A story structured around Blake Snyder's beat sheet — from thesis through antithesis to synthesis.",
    chapters: [
      {
        title: "Act 1 — Thesis",
        summary: "The protagonist's ordinary world and the catalyst that upends it.",
        frameIndex: 0,
        scenes: [
          scene(
            "A Small Kindness",
            "warm",
            "morning",
            [0],
            [0],
            30,
            0,
            "Jack holds the elevator for a stranger carrying groceries. It's nothing. But we see who he is in that small gesture — someone who still cares, even when he pretends not to.",
          ),
          scene(
            "Cracks in the Routine",
            "uneasy",
            "afternoon",
            [0],
            undefined,
            420,
            120,
            "At work the numbers on Jack's screen stop adding up. A colleague vanishes from the staff list overnight, and nobody but Jack remembers her.",
          ),
          scene(
            "The Catalyst",
            "urgent",
            "evening",
            [0],
            undefined,
            35,
            250,
            "On the walk home a woman presses a key into Jack's hand and runs. Seconds later two men in grey coats ask him which way she went.",
          ),
          scene(
            "Should I Stay or Go?",
            "conflicted",
            "night",
            [0],
            [0],
            410,
            370,
            "Jack sits on his kitchen floor turning the key over. He could throw it in the river and keep his quiet life. He keeps seeing the woman's face.",
          ),
        ],
      },
      {
        title: "Act 2A — Fun & Games",
        summary: "Jack enters the new world and discovers the promise of the premise.",
        frameIndex: 1,
        scenes: [
          scene(
            "Into the Underground",
            "exciting",
            "midnight",
            [0, 1],
            [1],
            30,
            0,
            "The key opens a door beneath the old tram station. Mira waits on the other side with a torch and a grin, as if she expected him all along.",
          ),
          scene(
            "The Promise of the Premise",
            "adventurous",
            "midday",
            [0, 1],
            [1],
            420,
            120,
            "Mira shows Jack a hidden city of tunnels, market stalls and stolen power lines. For the first time in years he laughs out loud, and means it.",
          ),
          scene(
            "The B Story Deepens",
            "tender",
            "evening",
            [0, 1],
            undefined,
            25,
            250,
            "Over noodles on a rooftop Mira tells Jack why she left the surface. He tells her about the life he never wanted. Neither of them looks away.",
          ),
          scene(
            "False Victory",
            "triumphant",
            "afternoon",
            [0, 1],
            [1],
            430,
            370,
            "Jack and Mira break into a sealed archive and walk out with the files the Director buried. The tunnels cheer them home. It feels too easy.",
          ),
        ],
      },
      {
        title: "Act 2B — Darkness",
        summary: "The antagonist tightens the net. Everything falls apart.",
        frameIndex: 2,
        scenes: [
          scene(
            "Bad Guys Close In",
            "paranoid",
            "night",
            [0, 2],
            [1],
            30,
            0,
            "The Director's voice comes over every speaker in the tunnels, calm and polite, naming Jack. Someone below has talked, and the exits are closing.",
          ),
          scene(
            "Jack and Mira Fight",
            "bitter",
            "evening",
            [0, 1],
            undefined,
            420,
            120,
            "Mira admits she once worked for the Director, and that she chose Jack for a reason. He calls her a liar. She does not argue, which is worse.",
          ),
          scene(
            "All Is Lost",
            "devastating",
            "midnight",
            [0],
            [1],
            35,
            250,
            "The raid comes at midnight. Jack runs through flooded corridors as the market burns behind him, and when he looks back, Mira is gone.",
          ),
          scene(
            "Dark Night of the Soul",
            "despairing",
            "dawn",
            [0],
            undefined,
            410,
            370,
            "Alone in a stranger's doorway at dawn, Jack stares at the key that started it all. He has lost the tunnels, Mira, and any place to call home.",
          ),
        ],
      },
      {
        title: "Act 3 — Synthesis",
        summary: "The final confrontation and the new world that emerges from it.",
        frameIndex: 3,
        scenes: [
          scene(
            "A Spark of Insight",
            "resolved",
            "morning",
            [0],
            undefined,
            30,
            0,
            "A child drops a coin and Jack catches it without thinking. A small kindness, he remembers, is how it all began. Now he knows what to do.",
          ),
          scene(
            "Storming the Castle",
            "determined",
            "night",
            [0, 2],
            [2],
            420,
            130,
            "Jack walks into Central Command through the front door, wearing a borrowed badge. The Director watches him on a wall of screens and smiles.",
          ),
          scene(
            "The Finale",
            "intense",
            "midnight",
            [0, 1, 2],
            [2],
            35,
            270,
            "Jack frees Mira from the holding cells as the buried files light up every screen in the city. The Director's calm breaks, and so does his hold.",
          ),
          scene(
            "Final Image",
            "hopeful",
            "morning",
            [0, 1],
            [0],
            410,
            400,
            "Jack holds the elevator for a neighbour again, Mira beside him with the groceries. The same small gesture, but now he does not pretend at all.",
          ),
        ],
      },
    ],
  },
};

const HEROS_JOURNEY: StoryTemplate = {
  id: "heros-journey",
  name: "Hero's Journey",
  description: "Joseph Campbell's monomyth — the universal story pattern of departure, descent, and return.",
  frames: [
    {
      offsetX: 0,
      offsetY: 0,
      width: 700,
      height: 1200,
      title: "DEPARTURE",
      color: "teal",
      notes: [
        beat(1, "Ordinary World", "sky", "The hero's everyday life before the adventure begins."),
        beat(2, "Call to Adventure", "peach", "Something disrupts the status quo and summons the hero."),
        beat(3, "Refusal of the Call", "yellow", "The hero hesitates, reluctant to leave the familiar."),
        beat(4, "Meeting the Mentor", "lavender", "A wise figure provides guidance, tools, or confidence."),
      ],
    },
    {
      offsetX: 740,
      offsetY: 0,
      width: 700,
      height: 1200,
      title: "DESCENT & INITIATION",
      color: "charcoal",
      notes: [
        beat(1, "Crossing the Threshold", "peach", "The hero leaves the ordinary world and enters the unknown."),
        beat(2, "Tests & Allies", "yellow", "The hero faces challenges and meets companions and enemies."),
        beat(3, "The Ordeal", "rose", "The greatest challenge yet — a death-and-rebirth moment."),
        beat(4, "Reward", "sage", "The hero seizes the prize, knowledge, or power they sought."),
      ],
    },
    {
      offsetX: 1480,
      offsetY: 0,
      width: 700,
      height: 1200,
      title: "RETURN",
      color: "sage",
      notes: [
        beat(1, "The Road Back", "yellow", "The hero begins the journey home, often pursued or tested again."),
        beat(2, "Resurrection", "rose", "A final test where the hero must use everything they've learned."),
        beat(3, "Return with Elixir", "sage", "The hero returns home transformed, bearing gifts for the world."),
        beat(4, "New Normal", "lavender", "The world is changed. The hero has grown. The circle is complete."),
      ],
    },
  ],
  characters: [
    {
      name: "Kai",
      role: "Protagonist",
      traits: ["brave", "impulsive", "empathetic"],
      description: "A village youth who has always wondered what lies beyond the wall, and cannot stop wondering.",
    },
    {
      name: "The Sage",
      role: "Supporting",
      traits: ["enigmatic", "patient", "powerful"],
      description: "An ancient keeper of the threshold who speaks in riddles and knows more than anyone should.",
    },
    {
      name: "The Warden",
      role: "Antagonist",
      traits: ["imposing", "principled", "unyielding"],
      description: "The stern guardian of the underworld's deepest gate, bound by laws older than the village.",
    },
  ],
  places: [
    {
      name: "The Village",
      description: "A small farming village ringed by an old stone wall that nobody ever thinks to climb.",
      atmosphere: "Warm and familiar, full of woodsmoke and gossip, with the mist always waiting beyond the wall.",
    },
    {
      name: "The Threshold",
      description: "An arch of white stones at the edge of the mist, where the known world comes to an end.",
      atmosphere: "Still and cold, the air thick with fog and the feeling of being watched.",
    },
    {
      name: "The Underworld",
      description: "A land beneath the mist where rivers run uphill and the dead keep their own counsel.",
      atmosphere: "Dim and dreamlike, hushed as a held breath, with starlight glowing up from the ground.",
    },
  ],
  book: {
    title: "Untitled Novel",
    description:
      "A story following the monomyth — departure from the known, descent into the unknown, and return transformed.",
    chapters: [
      {
        title: "Departure",
        summary: "The hero leaves the ordinary world after meeting a mentor and crossing the threshold.",
        frameIndex: 0,
        scenes: [
          scene(
            "Restless Morning",
            "restless",
            "morning",
            [0],
            [0],
            30,
            0,
            "Kai sits on the village wall at dawn, legs dangling over the edge, staring at the mist beyond. The other villagers don't look past the wall. Kai can't stop.",
          ),
          scene(
            "The Call",
            "urgent",
            "afternoon",
            [0],
            undefined,
            420,
            120,
            "A wounded messenger stumbles out of the mist with news of a sickness rising from below. Only someone who crosses the wall can bring back a cure.",
          ),
          scene(
            "Refusal",
            "anxious",
            "evening",
            [0],
            [0],
            40,
            250,
            "Kai's mother begs him to stay, and the elders laugh at the idea. That night Kai unpacks the bag he filled in secret and calls it good sense.",
          ),
          scene(
            "Meeting the Sage",
            "mystical",
            "twilight",
            [0, 1],
            [1],
            415,
            370,
            "At the edge of the mist an old figure tends a fire that gives no smoke. The Sage knows Kai's name, and hands him a lantern that never goes out.",
          ),
          scene(
            "Crossing the Threshold",
            "fearful",
            "night",
            [0],
            [1],
            30,
            500,
            "Kai steps through the arch of white stones and the village lights vanish behind him. The ground tilts, the air turns cold, and there is no way back.",
          ),
        ],
      },
      {
        title: "Descent & Initiation",
        summary: "The hero faces trials in the unknown world and endures the supreme ordeal.",
        frameIndex: 1,
        scenes: [
          scene(
            "The Unknown Land",
            "disorienting",
            "night",
            [0],
            [2],
            30,
            0,
            "Below the mist the rivers run uphill and the stars glow beneath his feet. Kai walks for hours and cannot tell whether he has moved at all.",
          ),
          scene(
            "Tests and Trials",
            "determined",
            "midday",
            [0],
            [2],
            420,
            120,
            "A bridge of bone asks Kai a riddle; a hungry shadow asks for his name. He answers one and refuses the other, and learns which questions matter.",
          ),
          scene(
            "An Unexpected Friend",
            "warm",
            "evening",
            [0],
            undefined,
            25,
            250,
            "A one-eared fox shares its fire and its supper with Kai and asks for nothing in return. For the first time below, he sleeps through the night.",
          ),
          scene(
            "The Innermost Cave",
            "dread",
            "midnight",
            [0, 2],
            [2],
            430,
            370,
            "The path ends at a gate of black iron where the Warden stands guard. Beyond it lies the cure, and the Warden has never let a living soul pass.",
          ),
          scene(
            "The Ordeal",
            "harrowing",
            "midnight",
            [0, 2],
            [2],
            30,
            500,
            "Kai faces the Warden in the dark and loses, again and again. Only when he sets his lantern down and stops fighting does the gate begin to open.",
          ),
        ],
      },
      {
        title: "Return",
        summary: "The hero returns to the ordinary world, transformed by the journey and bearing a gift.",
        frameIndex: 2,
        scenes: [
          scene(
            "The Reward",
            "triumphant",
            "dawn",
            [0, 2],
            undefined,
            30,
            0,
            "The Warden bows and gives Kai a seed of living light. It is the cure, the Warden says, and its price will be paid on the road home.",
          ),
          scene(
            "The Road Back",
            "desperate",
            "morning",
            [0],
            [2],
            420,
            130,
            "The Underworld wakes to the theft. Rivers rise, paths fold in on themselves, and Kai runs with the seed held close as the shadows give chase.",
          ),
          scene(
            "Resurrection",
            "transcendent",
            "noon",
            [0, 1],
            [1],
            35,
            270,
            "At the threshold Kai falls, and for a moment he is gone. Then the Sage's lantern flares in his hand, and he rises carrying the light of both worlds.",
          ),
          scene(
            "Return with the Elixir",
            "transformed",
            "sunset",
            [0, 1],
            [0],
            410,
            400,
            "Kai plants the seed in the village square at sunset, and the sick begin to stir. The Sage watches from the wall where Kai once sat and wondered.",
          ),
        ],
      },
    ],
  },
};

const STORY_CIRCLE: StoryTemplate = {
  id: "story-circle",
  name: "Story Circle",
  description: "Dan Harmon's simplified hero's journey — 8 steps arranged in a cycle of comfort and chaos.",
  frames: [
    {
      // Taller than the circle alone needs: the last scene card ends 1,610 below the top, and the
      // frame keeps the same 40 below it as the other templates.
      offsetX: 0,
      offsetY: 0,
      width: 780,
      height: 1650,
      title: "STORY CIRCLE",
      color: "gold",
      notes: [
        {
          offsetX: 300,
          offsetY: 40,
          width: NOTE_WIDTH,
          title: "1. YOU",
          color: "sky",
          content: "Establish a character in a zone of comfort.",
        },
        {
          offsetX: 560,
          offsetY: 140,
          width: NOTE_WIDTH,
          title: "2. NEED",
          color: "yellow",
          content: "But they want something.",
        },
        {
          offsetX: 560,
          offsetY: 320,
          width: NOTE_WIDTH,
          title: "3. GO",
          color: "peach",
          content: "They enter an unfamiliar situation.",
        },
        {
          offsetX: 560,
          offsetY: 500,
          width: NOTE_WIDTH,
          title: "4. SEARCH",
          color: "rose",
          content: "Adapt to it. Struggle.",
        },
        {
          offsetX: 300,
          offsetY: 580,
          width: NOTE_WIDTH,
          title: "5. FIND",
          color: "rose",
          content: "Get what they wanted.",
        },
        {
          offsetX: 40,
          offsetY: 500,
          width: NOTE_WIDTH,
          title: "6. TAKE",
          color: "lavender",
          content: "Pay a heavy price for it.",
        },
        {
          offsetX: 40,
          offsetY: 320,
          width: NOTE_WIDTH,
          title: "7. RETURN",
          color: "sage",
          content: "Return to the familiar situation.",
        },
        { offsetX: 40, offsetY: 140, width: NOTE_WIDTH, title: "8. CHANGE", color: "sage", content: "Having changed." },
      ],
    },
  ],
  characters: [
    {
      name: "Sam",
      role: "Protagonist",
      traits: ["cautious", "observant", "stubborn"],
      description: "A careful creature of habit who built a small, perfect life and stopped looking past it.",
    },
    {
      name: "River",
      role: "Supporting",
      traits: ["unpredictable", "honest", "kind"],
      description: "A wanderer who never stays anywhere for long, honest to a fault and kind without trying.",
    },
    {
      name: "The Mirror",
      role: "Antagonist",
      traits: ["familiar", "seductive", "hollow"],
      description: "A presence that shows Sam their old life made perfect and asks for everything in return.",
    },
  ],
  places: [
    {
      name: "The Comfort Zone",
      description: "Sam's small home, arranged just so, where nothing has changed in years.",
      atmosphere: "Soft, warm and predictable, as cosy as a blanket and just as hard to leave.",
    },
    {
      name: "The Unknown",
      description: "A sprawling city of unnamed streets, where no map stays true for long.",
      atmosphere: "Loud, bright and bewildering, with every corner promising something new.",
    },
    {
      name: "The Abyss",
      description: "A dark edge at the end of the road, where what Sam wants most is finally within reach.",
      atmosphere: "Silent and bottomless, cold as glass, and strangely inviting.",
    },
  ],
  book: {
    title: "Untitled Novel",
    description: "A story that follows Dan Harmon's eight-step cycle from comfort through chaos and back again.",
    chapters: [
      {
        title: "The Descent",
        summary: "Steps 1-4: From comfort through need, departure, and struggle in the unknown.",
        frameIndex: 0,
        scenes: [
          scene(
            "Comfortable Routines",
            "complacent",
            "morning",
            [0],
            [0],
            40,
            0,
            "Sam makes coffee the same way every morning. Same mug. Same chair. Same view. It's perfect. It's a cage built of habit.",
          ),
          scene(
            "The Need Awakens",
            "restless",
            "afternoon",
            [0],
            undefined,
            500,
            110,
            "A postcard arrives from a city Sam has never seen, in handwriting Sam almost knows. The coffee goes cold. The view suddenly looks very small.",
          ),
          scene(
            "Into the Unknown",
            "uncertain",
            "evening",
            [0, 1],
            [1],
            50,
            240,
            "Sam steps off the night train into streets with no names. River appears out of the crowd, laughing, and says they have been waiting a while.",
          ),
        ],
      },
      {
        title: "The Return",
        summary: "Steps 5-8: Finding what was sought, paying the price, and returning changed.",
        frameIndex: 0,
        scenes: [
          scene(
            "The Struggle",
            "desperate",
            "night",
            [0, 1],
            [1],
            490,
            370,
            "Nothing here works the way Sam expects. River keeps them both moving through rain and wrong turns, and Sam learns to stop asking for a map.",
          ),
          scene(
            "The Heavy Price",
            "devastating",
            "midnight",
            [0, 2],
            [2],
            40,
            490,
            "At the edge of the Abyss the Mirror offers Sam what they came for, and a perfect copy of their old life. Taking one means losing the other.",
          ),
          scene(
            "Changed",
            "resolved",
            "dawn",
            [0, 1],
            [0],
            500,
            610,
            "Home again at dawn, Sam makes coffee in a new mug and leaves the door open. River's postcard is pinned to the wall. The cage is gone.",
          ),
        ],
      },
    ],
  },
};

export const STORY_TEMPLATES: readonly StoryTemplate[] = [THREE_ACT, SAVE_THE_CAT, HEROS_JOURNEY, STORY_CIRCLE];
