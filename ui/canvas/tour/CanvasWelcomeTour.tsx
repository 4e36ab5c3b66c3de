// The welcome tour: six steps about the canvas in a modal card. Skipping, finishing or a click on
// the backdrop completes it; the view then stores that it was seen. The step is not stored.
import { useState, type ReactNode } from "react";
import { CircleCheck, CirclePlus, PanelsTopLeft, Pencil, Sun } from "lucide-react";

const ICON = { size: 40, strokeWidth: 1.5, "aria-hidden": true } as const;

function StructureIcon() {
  return (
    <svg
      width={40}
      height={40}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={1.5}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
    >
      <path d="M3 8V5a2 2 0 0 1 2-2h3" />
      <path d="M16 3h3a2 2 0 0 1 2 2v3" />
      <path d="M21 16v3a2 2 0 0 1-2 2h-3" />
      <path d="M8 21H5a2 2 0 0 1-2-2v-3" />
      <rect x="9" y="9" width="6" height="6" rx="1" />
    </svg>
  );
}

export interface TourStep {
  title: string;
  description: string;
  icon: ReactNode;
}

export const TOUR_STEPS: readonly TourStep[] = [
  {
    title: "Welcome to Your Canvas",
    description:
      "This is your visual storyboard. Everything about your book\u2009\u2014\u2009scenes, characters, places\u2009\u2014\u2009lives here, laid out so you can see the big picture at a glance.",
    icon: <PanelsTopLeft {...ICON} />,
  },
  {
    title: "Your Story Structure",
    description:
      "Your book is organized into Chapters, and each chapter is made up of Scenes\u2009\u2014\u2009the building blocks of your story. You\u2019ll also create Characters and Places that connect to the scenes they appear in.",
    icon: <StructureIcon />,
  },
  {
    title: "Start Building",
    description:
      "Open the toolbar on the left and use the story tree to create your first Chapter, then add a Scene inside it. You can also drag characters and places from the sidebar onto the canvas.",
    icon: <CirclePlus {...ICON} />,
  },
  {
    title: "Navigate & Organize",
    description:
      "Right-click and drag to pan around. Scroll to zoom. Click any card to select it and drag to reposition. Draw a selection box on empty space to grab multiple items at once.",
    icon: <Sun {...ICON} />,
  },
  {
    title: "Write & Edit",
    description:
      "Double-click any scene to open it and start writing. You\u2019ll have a full editor with AI-powered tools to help you draft, rewrite, and polish your prose.",
    icon: <Pencil {...ICON} />,
  },
  {
    title: "You're All Set",
    description:
      "Look for the Getting Started checklist in the bottom-right corner \u2014 it\u2019ll guide you through your first steps and track your progress as you build out your story.",
    icon: <CircleCheck {...ICON} />,
  },
];

export function CanvasWelcomeTour({ onComplete }: { onComplete: () => void }) {
  const [index, setIndex] = useState(0);
  const step = TOUR_STEPS[index];
  const last = index === TOUR_STEPS.length - 1;
  return (
    <div
      className="fixed inset-0 z-[70] flex items-center justify-center bg-black/40 backdrop-blur-sm"
      onClick={onComplete}
      data-welcome-tour=""
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-label={step.title}
        className="mx-4 w-full max-w-[480px] rounded-xl bg-white p-8 shadow-2xl"
        onClick={(event) => event.stopPropagation()}
      >
        <div className="mb-6 flex items-center gap-2">
          {TOUR_STEPS.map((_, dot) => (
            <button
              key={dot}
              type="button"
              aria-label={`Go to step ${dot + 1}`}
              aria-current={dot === index ? "step" : undefined}
              onClick={() => setIndex(dot)}
              className={
                dot === index
                  ? "h-2 w-6 rounded-full bg-midnight-teal"
                  : `h-2 w-2 rounded-full ${dot < index ? "bg-midnight-teal/40" : "bg-blush"}`
              }
            />
          ))}
        </div>
        <div className="mb-4 text-midnight-teal">{step.icon}</div>
        <h2 className="mb-3 font-serif text-2xl text-charcoal">{step.title}</h2>
        <p className="mb-8 text-sm leading-relaxed text-warm-gray">{step.description}</p>
        <div className="flex items-center justify-between">
          {index === 0 ? (
            <button type="button" onClick={onComplete} className="text-sm text-warm-gray hover:text-charcoal">
              Skip tutorial
            </button>
          ) : (
            <button
              type="button"
              onClick={() => setIndex(index - 1)}
              className="text-sm text-warm-gray hover:text-charcoal"
            >
              Back
            </button>
          )}
          <button
            type="button"
            onClick={last ? onComplete : () => setIndex(index + 1)}
            className={`rounded-lg px-5 py-2 text-sm font-medium text-white ${last ? "bg-warm-gold hover:bg-light-gold" : "bg-midnight-teal hover:bg-deep-teal"}`}
          >
            {last ? "Get Started" : "Next"}
          </button>
        </div>
        <p className="mt-6 text-center text-[10px] uppercase tracking-widest text-soft-gray">
          {index + 1} of {TOUR_STEPS.length}
        </p>
      </div>
    </div>
  );
}
