import { OrganizingSparkle } from '../frame/organizing-sparkle';
import { pageTexts } from './page-texts';

export function OrganizingProgress({ current, total, progress }: { current: number; total: number; progress: number }) {
  return (
    <div data-organizing-progress="" className="space-y-2">
      <div className="flex items-center justify-between text-sm">
        <div className="flex items-center gap-2 text-primary">
          <OrganizingSparkle />
          <span>{pageTexts.organizing}</span>
        </div>
        <span className="text-muted-foreground">{pageTexts.organizingProgress(current, total, progress)}</span>
      </div>
      <div className="h-1.5 w-full overflow-hidden rounded-full bg-muted">
        <div className="h-full rounded-full bg-primary transition-[width] duration-500" style={{ width: `${progress}%` }} />
      </div>
    </div>
  );
}
