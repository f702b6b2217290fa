// Apart from the route table, so the pages it renders can name routes without importing it.
export type RoutePath = '/' | '/folders' | '/import' | '/settings';

export type Navigate = (route: RoutePath) => void;
