// The drag that starts from a scene card's "+" buttons, followed by the flow surface.
import {
  createContext,
  useContext,
  type MouseEvent as ReactMouseEvent,
  type TouchEvent as ReactTouchEvent,
} from "react";
import type { Side } from "../model/positions";

export interface StartButtons {
  onStartButtonDrag: (nodeId: string, side: Side, event: ReactMouseEvent) => void;
  onStartButtonTouchDrag: (nodeId: string, side: Side, event: ReactTouchEvent) => void;
}

export const NO_START_BUTTONS: StartButtons = Object.freeze({
  onStartButtonDrag: () => {},
  onStartButtonTouchDrag: () => {},
});

export const StartButtonContext = createContext<StartButtons>(NO_START_BUTTONS);

export function useStartButtons(): StartButtons {
  return useContext(StartButtonContext);
}
