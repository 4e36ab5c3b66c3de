// Interface entry: runs once when the page's module script starts.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "@xyflow/react/dist/style.css";
import "./shell/index.css";
import { installCardShadows } from "./canvas/cards/cardShadows";
import { App } from "./shell/App";

// The web view's own menu (reload, inspect) has no place in the app; screens draw their own menus.
document.addEventListener("contextmenu", (event) => event.preventDefault());

// Drawn now, so the pictures are ready long before Plan shows its first card.
void installCardShadows(document);

const rootElement = document.getElementById("root");
if (!rootElement) throw new Error("The page has no root element");
createRoot(rootElement).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
