// Review annotation over a stretch of text. It does not grow when typing at its end and may overlap any
// other mark, another annotation included. Attributes: reviewId <-> data-review-id (no default),
// category <-> data-review-category ("grammar"), tier <-> data-review-tier ("suggestion").
// A click inside an annotation sends the window event "review-mark-click" with {reviewId} and keeps
// the cursor where it was. The host adds this mark to the editor and strips it before saving.
import { Mark } from "@tiptap/core";
import { Plugin, PluginKey } from "@tiptap/pm/state";

export const REVIEW_MARK_CLICK_EVENT = "review-mark-click";

export interface ReviewMarkAttributes {
  reviewId: string;
  category?: string;
  tier?: string;
}

declare module "@tiptap/core" {
  interface Commands<ReturnType> {
    reviewMark: {
      /** Marks the selection as one annotation; an overlapping annotation stays as it is. */
      setReviewMark: (attributes: ReviewMarkAttributes) => ReturnType;
      /** Removes every annotation from the whole document in one step. */
      unsetAllReviewMarks: () => ReturnType;
    };
  }
}

const TIER_COLOURS: Record<string, { fill: string; line: string }> = {
  issue: { fill: "rgba(239, 68, 68, 0.12)", line: "rgba(239, 68, 68, 0.5)" },
  suggestion: { fill: "rgba(59, 130, 246, 0.12)", line: "rgba(59, 130, 246, 0.5)" },
};

export function reviewMarkStyle(tier: string | null | undefined): string {
  const { fill, line } = TIER_COLOURS[tier === "issue" ? "issue" : "suggestion"];
  return `background-color: ${fill}; border-bottom: 2px solid ${line}; cursor: pointer; transition: background-color 0.15s;`;
}

/** The id of the annotation the event target lies in: the target itself or its nearest ancestor with a non-empty id. */
function annotationIdAt(target: EventTarget | null, root: HTMLElement): string | null {
  let element = target instanceof Element ? target : target instanceof Node ? target.parentElement : null;
  while (element && root.contains(element)) {
    const id = element.getAttribute("data-review-id");
    if (id) return id;
    element = element.parentElement;
  }
  return null;
}

export const ReviewMark = Mark.create({
  name: "reviewMark",
  inclusive: false,
  excludes: "",

  addAttributes() {
    return {
      reviewId: { default: null, parseHTML: (element) => element.getAttribute("data-review-id"), rendered: false },
      category: {
        default: "grammar",
        parseHTML: (element) => element.getAttribute("data-review-category") ?? "grammar",
        rendered: false,
      },
      tier: {
        default: "suggestion",
        parseHTML: (element) => element.getAttribute("data-review-tier") ?? "suggestion",
        rendered: false,
      },
    };
  },

  parseHTML() {
    return [{ tag: "span[data-review-id]" }];
  },

  renderHTML({ mark }) {
    const { reviewId, category, tier } = mark.attrs;
    return [
      "span",
      {
        "data-review-id": reviewId == null ? "" : String(reviewId),
        "data-review-category": String(category ?? "grammar"),
        "data-review-tier": String(tier ?? "suggestion"),
        class: "review-annotation",
        style: reviewMarkStyle(tier),
      },
      0,
    ];
  },

  addCommands() {
    return {
      setReviewMark:
        (attributes) =>
        ({ tr, state, dispatch }) => {
          if (state.selection.empty) return false;
          // A plain add, so an overlapping annotation with other attributes is kept beside this one.
          const mark = this.type.create(attributes);
          if (dispatch) {
            for (const range of state.selection.ranges) tr.addMark(range.$from.pos, range.$to.pos, mark);
          }
          return true;
        },
      unsetAllReviewMarks:
        () =>
        ({ tr, dispatch }) => {
          if (dispatch) tr.removeMark(0, tr.doc.content.size, this.type);
          return true;
        },
    };
  },

  addProseMirrorPlugins() {
    return [
      new Plugin({
        key: new PluginKey("reviewMarkClick"),
        props: {
          handleDOMEvents: {
            // Taking the press keeps the cursor where it was.
            mousedown: (view, event) => {
              if (!annotationIdAt(event.target, view.dom)) return false;
              event.preventDefault();
              return true;
            },
            click: (view, event) => {
              const reviewId = annotationIdAt(event.target, view.dom);
              if (!reviewId) return false;
              event.preventDefault();
              window.dispatchEvent(new CustomEvent(REVIEW_MARK_CLICK_EVENT, { detail: { reviewId } }));
              return true;
            },
          },
        },
      }),
    ];
  },
});
