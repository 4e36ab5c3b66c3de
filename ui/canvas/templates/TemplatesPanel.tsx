// The sidebar's Templates panel: one card per story structure with what it adds, and "Apply". One
// application at a time; the panel reports nothing itself (the view shows failures).
import { useRef, useState, type ReactElement } from "react";
import { LoaderCircle } from "lucide-react";
import { pictureSource } from "../../shared/pictureSource";
import { STORY_TEMPLATES, type StoryTemplate } from "./storyTemplates";

export const TEMPLATES_INTRO =
  "Add a pre-built story structure to your canvas with sample chapters, scenes, characters, and places to jumpstart your writing.";

function FramesIcon() {
  return (
    <svg
      width={12}
      height={12}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={2}
      aria-hidden="true"
    >
      <rect x="3" y="3" width="18" height="18" rx="2" />
    </svg>
  );
}

function NotesIcon() {
  return (
    <svg
      width={12}
      height={12}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={2}
      strokeLinecap="round"
      aria-hidden="true"
    >
      <rect x="4" y="3" width="16" height="18" rx="2" />
      <path d="M8 9h8M8 14h5" />
    </svg>
  );
}

function FileIcon({ file }: { file: string }) {
  const source = pictureSource(`/icons/${file}`);
  return source ? <img src={source} alt="" width={12} height={12} className="opacity-60" /> : null;
}

interface Counter {
  key: string;
  number: number;
  word: string;
  always: boolean;
  icon: ReactElement;
}

export function templateCounters(template: StoryTemplate): Counter[] {
  const chapters = template.book?.chapters ?? [];
  const all: Counter[] = [
    {
      key: "chapters",
      number: chapters.length,
      word: " ch",
      always: false,
      icon: <FileIcon file="quorvel-icon-chapters.svg" />,
    },
    {
      key: "scenes",
      number: chapters.reduce((sum, chapter) => sum + chapter.scenes.length, 0),
      word: " scenes",
      always: false,
      icon: <FileIcon file="quorvel-icon-scenes.svg" />,
    },
    {
      key: "characters",
      number: template.characters.length,
      word: " chars",
      always: false,
      icon: <FileIcon file="quorvel-icon-characters.svg" />,
    },
    {
      key: "places",
      number: template.places.length,
      word: " places",
      always: false,
      icon: <FileIcon file="quorvel-icon-places.svg" />,
    },
    { key: "frames", number: template.frames.length, word: " frames", always: true, icon: <FramesIcon /> },
    {
      key: "notes",
      number: template.frames.reduce((sum, frame) => sum + frame.notes.length, 0),
      word: " notes",
      always: true,
      icon: <NotesIcon />,
    },
  ];
  return all.filter((counter) => counter.always || counter.number > 0);
}

export interface TemplatesPanelProps {
  onApplyTemplate: (template: StoryTemplate) => Promise<void> | void;
  templates?: readonly StoryTemplate[];
}

export function TemplatesPanel({ onApplyTemplate, templates = STORY_TEMPLATES }: TemplatesPanelProps) {
  const [applying, setApplying] = useState<string | null>(null);
  // Also holds between two presses that land before the panel has drawn again.
  const busy = useRef(false);

  const apply = async (template: StoryTemplate) => {
    if (busy.current) return;
    busy.current = true;
    setApplying(template.id);
    try {
      await onApplyTemplate(template);
    } catch (error) {
      // The view reports its own failures; this only keeps the panel usable.
      console.error("Failed to apply template:", error);
    } finally {
      busy.current = false;
      setApplying(null);
    }
  };

  return (
    <div className="space-y-3 p-3" data-templates-panel="">
      <p className="text-xs leading-relaxed text-warm-gray">{TEMPLATES_INTRO}</p>
      {templates.map((template) => (
        <article key={template.id} data-template={template.id} className="rounded-lg border border-blush bg-white p-3">
          <h4 className="font-serif text-sm text-charcoal">{template.name}</h4>
          <p className="mt-1 text-xs leading-relaxed text-warm-gray">{template.description}</p>
          <div className="mt-2 flex flex-wrap gap-x-3 gap-y-1 text-[11px] text-warm-gray">
            {templateCounters(template).map((counter) => (
              <span key={counter.key} data-counter={counter.key} className="inline-flex items-center gap-1">
                {counter.icon}
                {`${counter.number}${counter.word}`}
              </span>
            ))}
          </div>
          <button
            type="button"
            disabled={applying !== null}
            onClick={() => void apply(template)}
            className={`mt-3 inline-flex w-full items-center justify-center gap-2 rounded-md bg-midnight-teal px-3 py-1.5 text-xs font-medium text-white hover:bg-deep-teal ${applying !== null ? "cursor-wait opacity-50" : ""}`}
          >
            {applying === template.id ? (
              <>
                <LoaderCircle size={12} className="animate-spin" aria-hidden="true" />
                Applying...
              </>
            ) : (
              "Apply"
            )}
          </button>
        </article>
      ))}
    </div>
  );
}
