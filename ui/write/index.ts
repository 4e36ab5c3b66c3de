// The Write tab and the scene dialog the canvas opens.
export { SceneModal, type SceneModalProps } from "./SceneModal";
export { WriteTab } from "./WriteTab";
