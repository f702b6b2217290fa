import type { ComponentType, ReactNode } from 'react';
import { Card, CardContent, CardHeader, joinClassNames } from '../controls';

export interface SettingsCardProps {
  icon: ComponentType<{ className?: string }>;
  title: ReactNode;
  subtitle?: ReactNode;
  /** Shown at the right of the header. */
  action?: ReactNode;
  tone?: 'default' | 'destructive';
  className?: string;
  children?: ReactNode;
  'data-settings-card'?: string;
}

export function SettingsCard({ icon: Icon, title, subtitle, action, tone = 'default', className, children, ...rest }: SettingsCardProps) {
  const destructive = tone === 'destructive';
  return (
    <Card className={joinClassNames(destructive && 'border-destructive/50', className)} {...rest}>
      <CardHeader className={joinClassNames('flex flex-row items-center gap-3', destructive && 'rounded-t-xl bg-destructive/[2.5%]')}>
        <div
          className={joinClassNames(
            'flex size-9 shrink-0 items-center justify-center rounded-md',
            destructive ? 'bg-destructive/10 text-destructive' : 'bg-primary/10 text-primary',
          )}
        >
          <Icon className="size-4" />
        </div>
        <div className="min-w-0 flex-1 space-y-1">
          <h2 className={joinClassNames('font-semibold leading-none tracking-tight', destructive && 'text-destructive')}>{title}</h2>
          {subtitle !== undefined && <p className="text-sm text-muted-foreground">{subtitle}</p>}
        </div>
        {action}
      </CardHeader>
      {children !== undefined && <CardContent className="space-y-4">{children}</CardContent>}
    </Card>
  );
}

/** A shaded note inside a card. */
export function SettingsNote({ icon: Icon, heading, children }: { icon: ComponentType<{ className?: string }>; heading?: string; children: ReactNode }) {
  return (
    <div className="flex gap-3 rounded-lg bg-muted/50 p-3 text-sm">
      <Icon className="mt-0.5 size-4 shrink-0 text-muted-foreground" />
      <div className="space-y-1">
        {heading !== undefined && <p className="font-medium">{heading}</p>}
        <p className="text-muted-foreground">{children}</p>
      </div>
    </div>
  );
}
